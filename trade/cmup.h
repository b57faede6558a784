// The weighted average unit cost (coût moyen unitaire pondéré, CMUP) of an
// article, recomputed after each entry.
//
// The stock of an article is its quantity and its CMUP, a whole number of
// francs; its value is quantité × CMUP. An entry at a cost moves the CMUP to
// the weighted mean of the old stock and the entry, rounded to the franc
// (halves away from zero). An exit (sale, consumption, loss) leaves at the
// current CMUP and does not change it. A return to the supplier leaves at
// the purchase cost and takes that cost out of the mean.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "trade/amounts.h"

namespace trade {

struct StockPosition {
  std::int64_t quantite = 0;
  Fcfa cmup;
  bool operator==(const StockPosition&) const = default;
};

// After an entry of `quantite` units at `cout_unitaire`. A stock that was
// empty (or negative, from quantities typed before movements existed) takes
// the entry's cost as its CMUP. Fails beyond 2^53 or for a quantity ≤ 0.
Result<StockPosition> after_entry(StockPosition stock, std::int64_t quantite, Fcfa cout_unitaire);

// After an exit of `quantite` units at the CMUP. Fails, in French, when the
// stock holds fewer units; `article` names the article in that sentence.
Result<StockPosition> after_exit(StockPosition stock, std::int64_t quantite, const std::string& article);

// After `quantite` units go back to the supplier at `cout_unitaire`: the
// remaining value (q × CMUP − returned × cost) spread over the remaining
// units, never below 0. When nothing remains, the CMUP stays as it was.
Result<StockPosition> after_return(StockPosition stock, std::int64_t quantite, Fcfa cout_unitaire,
                                   const std::string& article);

}  // namespace trade
