// Amounts inside the trade domain are core::Fcfa (core/money.h): whole
// francs whose sums and products are checked. The ledger refuses sums
// beyond 2^53 (what a JSON number carries exactly), so the trade rules
// refuse them first, naming what overflowed.
#pragma once

#include <optional>
#include <string>

#include "core/money.h"
#include "core/result.h"

namespace trade {

using core::Fcfa;

// `amount`, or "<what> dépasse la limite de 2^53 FCFA." when it is empty (a
// checked sum, product or ratio that left [-2^53, 2^53]). `what` is the
// subject as the sentence starts: "Le total hors taxe", "La valeur du stock".
Result<Fcfa> within_limit(std::optional<Fcfa> amount, const std::string& what);

// `a` − `b` when that is positive, else 0: what is left to pay, what the
// supplier owes back. Both must lie within [0, 2^53].
Fcfa excess(Fcfa a, Fcfa b);

}  // namespace trade
