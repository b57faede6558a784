// Stock counts and manual adjustments.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace trade {

// A stock count at `date`: [{article, quantite}] counted. Each difference
// with the recorded quantity becomes a movement at the CMUP; the stock value
// (every article, Σ quantité × CMUP) is compared with the previous count's
// and the change is posted in OD (31x / 6031). A count dated before the
// latest one is refused. Answers {inventaire: {id, date, valeur,
// valeur_precedente, variation, ecarts: [movements]}, numero}.
Result<Json> record_count(store::Session& db, const std::string& date, const Json& comptages);

// A manual adjustment of `quantite` units (signed: + entry, − exit) of
// `article` with `motif` ("Consommation", "Perte", "Casse", ...), on `date`,
// at the CMUP. No voucher: the next stock count carries its value.
// Answers {mouvement, numero: null}.
Result<Json> adjust_stock(store::Session& db, const Json& article, std::int64_t quantite, const std::string& motif,
                          const std::string& date);

}  // namespace trade
