// The TVA rate of a purchase or a sale, and the TVA of a document.
#pragma once

#include <cstdint>

#include "core/json.h"
#include "core/result.h"
#include "trade/amounts.h"

namespace trade {

// A rate in hundredths of a percent: 18 % is 1800, 19.25 % is 1925, 0 is 0.
struct TauxTva {
  std::int32_t centiemes = 1800;

  // The rate as the page sends and receives it: 18, 19.25, 0.
  double percent() const { return centiemes / 100.0; }
  bool operator==(const TauxTva&) const = default;
};

inline constexpr TauxTva kTauxNormal{1800};

// Reads a rate given in percent (a JSON number from 0 to 100 with at most two
// decimals). Fails with a French sentence otherwise.
Result<TauxTva> read_taux(const Json& value);

// The TVA of a document whose total excluding tax is `hors_taxe`, rounded to
// the franc, halves away from zero. Computed once per document, never per
// line. Empty beyond 2^53.
std::optional<Fcfa> tva_of(Fcfa hors_taxe, TauxTva taux);

}  // namespace trade
