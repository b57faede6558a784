/*
 * Builds the reports' single overflow refusal from the books' limit text, and turns an empty
 * checked sum into that refusal.
 */
#include "reports/checked_sum.h"

#include "core/money_text.h"

namespace reports {

std::string beyond_limit_text() { return "Un total du rapport dépasse la limite de " + core::limit_text() + "."; }

Result<core::Fcfa> checked(std::optional<core::Fcfa> amount) {
  if (!amount) return make_error(beyond_limit_text());
  return *amount;
}

}  // namespace reports
