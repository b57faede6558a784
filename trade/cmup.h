// The weighted average unit cost (coût moyen unitaire pondéré, CMUP) of an
// article, kept exact.
//
// The stock of an article is its quantity and its value, a whole number of
// francs; the CMUP is value / quantity and is never rounded back into the
// value. An entry adds quantité × its unit cost. An exit (sale, consumption,
// loss) takes value × out / held, rounded once to the franc (halves away
// from zero), and the last unit out takes all that remains, so the value
// reaches 0 with the quantity. A return to the supplier takes its purchase
// cost out of the value (never below 0).
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "trade/amounts.h"

namespace trade {

struct StockPosition {
  std::int64_t quantite = 0;
  // What the units held cost, in francs: 0 when none are held.
  Fcfa valeur;
  // The unit cost of the latest movement, which an entry at the current
  // cost takes when nothing is held (a count that finds units of an
  // article sold out).
  Fcfa dernier_cmup;
  bool operator==(const StockPosition&) const = default;

  // The unit cost as shown and as an entry at the current cost uses it:
  // value / quantity rounded to the franc, dernier_cmup when none are held.
  Fcfa cmup() const;
};

// After an entry of `quantite` units at `cout_unitaire`. A stock that was
// empty (or negative, from quantities typed before movements existed) held
// no value. Fails beyond 2^53 or for a quantity ≤ 0.
Result<StockPosition> after_entry(StockPosition stock, std::int64_t quantite, Fcfa cout_unitaire);

// After an exit of `quantite` units at the CMUP. Fails, in French, when the
// stock holds fewer units; `article` names the article in that sentence.
Result<StockPosition> after_exit(StockPosition stock, std::int64_t quantite, const std::string& article);

// After `quantite` units go back to the supplier at `cout_unitaire`: the
// value less returned × cost, never below 0, and 0 when nothing remains.
Result<StockPosition> after_return(StockPosition stock, std::int64_t quantite, Fcfa cout_unitaire,
                                   const std::string& article);

}  // namespace trade
