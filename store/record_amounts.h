// The amounts a record may carry into the books.
//
// Every amount is kept within ±2^53 francs (core::Fcfa::kMax), where a REAL
// column holds each whole number exactly and a product or sum of them can be
// checked; an article's stock value (quantite × prix_unitaire) too, since
// the stock reports multiply them. Both engines apply the same rule with the
// same sentence.
#pragma once

#include "core/result.h"
#include "store/records.h"

namespace store {

// Refused, naming the field: « Le montant « prix_unitaire » dépasse la limite
// de 9 007 199 254 740 992 FCFA. » The amounts must be finite (checked
// before, with each engine's own sentence).
Result<void> check_amounts(const Article& article);
Result<void> check_amounts(const Achat& achat);
Result<void> check_amounts(const Ecriture& ecriture);

}  // namespace store
