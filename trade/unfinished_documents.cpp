/*
 * Counts a year's purchases awaiting reception and its draft sales in one query, then turns the
 * counts into a French refusal sentence, or an empty string when both are zero.
 */
#include "trade/unfinished_documents.h"

#include <cstdint>
#include <vector>

#include "core/calendar.h"
#include "store/query.h"

namespace trade {

namespace {

std::string counted(std::int64_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

Result<std::string> unfinished_documents_refusal(store::Session& db, int year) {
  struct Counts {
    std::int64_t purchases = 0;
    std::int64_t sales = 0;
  };
  // Both subqueries share the bounds ?1 and ?2, the year's first and last day; BETWEEN includes
  // both days.
  auto counts = store::query_one<Counts>(
      db,
      "SELECT (SELECT COUNT(*) FROM achats a JOIN achats_details d ON d.achat = a.id"
      "         WHERE a.statut = 'En attente' AND a.date BETWEEN ?1 AND ?2),"
      "       (SELECT COUNT(*) FROM ventes WHERE etat = 'Brouillon' AND date BETWEEN ?1 AND ?2)",
      {core::year_start(year), core::year_end(year)},
      [](store::Query& row) { return Counts{row.integer(0), row.integer(1)}; });
  if (!counts) return counts.failure();
  // A missing row reads as zero of each kind.
  const Counts found = counts->value_or(Counts{});
  std::vector<std::string> parts;
  if (found.purchases > 0) parts.push_back(counted(found.purchases, "achat non réceptionné", "achats non réceptionnés"));
  if (found.sales > 0) parts.push_back(counted(found.sales, "vente en brouillon", "ventes en brouillon"));
  if (parts.empty()) return std::string();
  std::string listed = parts.front();
  // With both kinds the text reads "3 achats non réceptionnés et 1 vente en brouillon"; counted()
  // uses the singular only for exactly 1.
  if (parts.size() == 2) listed += " et " + parts.back();
  return "L'exercice " + std::to_string(year) + " a encore " + listed +
         " : réceptionnez ou annulez ses achats, validez ses ventes avant la clôture.";
}

}  // namespace trade
