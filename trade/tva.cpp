/*
 * Turns a JSON percentage into a whole number of hundredths of a percent, and computes a
 * document's TVA from that rate as an exact ratio.
 */
#include "trade/tva.h"

#include <cmath>

namespace trade {

Result<TauxTva> read_taux(const Json& value) {
  const char* refusal = "Le taux de TVA doit être un pourcentage entre 0 et 100 (deux décimales au plus).";
  if (!value.is_number()) return make_error(refusal);
  const double percent = value.get<double>();
  // 19.25 gives 1925 and is kept; 18.333 gives 1833.3, which is 0.3 away from 1833, so it is
  // refused.
  const double hundredths = std::round(percent * 100.0);
  if (!std::isfinite(percent) || percent < 0 || percent > 100 || std::fabs(percent * 100.0 - hundredths) > 1e-6) {
    return make_error(refusal);
  }
  return TauxTva{static_cast<std::int32_t>(hundredths)};
}

std::optional<Fcfa> tva_of(Fcfa hors_taxe, TauxTva taux) { return hors_taxe.times_ratio(taux.centiemes, 10000); }

}  // namespace trade
