#include "trade/amounts.h"

#include <cassert>

namespace trade {

Result<Fcfa> within_limit(std::optional<Fcfa> amount, const std::string& what) {
  if (!amount) return make_error(what + " dépasse la limite de 2^53 FCFA.");
  return *amount;
}

Fcfa excess(Fcfa a, Fcfa b) {
  assert(!a.is_negative() && !b.is_negative());
  // Two amounts of [0, 2^53] differ by at most 2^53: minus() cannot fail.
  const Fcfa difference = a.minus(b).value_or(Fcfa());
  return difference.is_negative() ? Fcfa() : difference;
}

}  // namespace trade
