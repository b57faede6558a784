// Checked arithmetic on amounts for the reports: each step of a total either
// stays within the books' range (core::Fcfa) or becomes the one French
// refusal of the reports, naming the limit.
#pragma once

#include <optional>
#include <string>

#include "core/money.h"
#include "core/result.h"

namespace reports {

// "Un total du rapport dépasse la limite de 9 007 199 254 740 992 FCFA."
std::string beyond_limit_text();

// The amount, or the refusal above when it is nothing (an overflowed step).
Result<core::Fcfa> checked(std::optional<core::Fcfa> amount);

// a + b, a − b and −a, or the refusal above.
inline Result<core::Fcfa> add(core::Fcfa a, core::Fcfa b) { return checked(a.plus(b)); }
inline Result<core::Fcfa> subtract(core::Fcfa a, core::Fcfa b) { return checked(a.minus(b)); }
inline Result<core::Fcfa> negate(core::Fcfa a) { return checked(core::Fcfa().minus(a)); }

// Adds `amount` to `total` in place; false (and `total` unchanged) when the
// sum would leave the range.
inline bool accumulate(core::Fcfa& total, core::Fcfa amount) {
  const auto sum = total.plus(amount);
  if (sum) total = *sum;
  return sum.has_value();
}

}  // namespace reports
