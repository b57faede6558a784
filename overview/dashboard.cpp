/*
 * Builds the dashboard's JSON for one day from a series of reads on one session. The reads are, in
 * order, the current month to that day, the previous month whole, the year to that day, the
 * article counts, the latest vouchers and whether anything is kept at all. Each step returns at
 * its first failure, so no later read runs. Store failures are wrapped by read_failure. Range
 * refusals from the figures pass through unwrapped.
 */
#include "overview/dashboard.h"

#include <string>

#include "core/calendar.h"
#include "overview/asked_day.h"
#include "overview/books_figures.h"
#include "overview/latest_vouchers.h"
#include "reports/ledger_totals.h"
#include "reports/read_failure.h"
#include "reports/statements.h"
#include "store/query.h"

namespace overview {

namespace {

// The month's sales and purchases from its validated vouchers.
Result<Json> month_figures(store::Session& db, const Month& month) {
  auto totals = reports::account_totals(db, {month.du, month.au, false});
  // Only the read is wrapped; a total beyond range, refused by chiffre_affaires or achats, is
  // returned with its own text.
  if (!totals) return reports::read_failure(totals.failure());
  auto sales = chiffre_affaires(*totals);
  if (!sales) return sales.failure();
  auto purchases = achats(*totals);
  if (!purchases) return purchases.failure();
  return Json{{"du", month.du},
              {"au", month.au},
              {"chiffre_affaires", sales->francs()},
              {"achats", purchases->francs()}};
}

// The résultat of the exercice of `day`, from 1 January to `day`.
Result<Json> exercice_figures(store::Session& db, const std::string& day) {
  // The exercice is the calendar year of `day`. For "2026-03-15" it runs from
  // core::year_start(2026) to "2026-03-15".
  const int year = year_of(day);
  const std::string du = core::year_start(year);
  auto totals = reports::account_totals(db, {du, day, false});
  if (!totals) return reports::read_failure(totals.failure());
  auto result = reports::net_result(*totals);
  if (!result) return result.failure();
  return Json{{"annee", year}, {"du", du}, {"au", day}, {"resultat", result->francs()}};
}

// SUM over an empty table is NULL, so COALESCE gives 0 alerts. The strict < leaves an article
// whose quantity equals seuil_min out of the alerts.
constexpr const char* kArticleCounts =
    "SELECT COUNT(*), COALESCE(SUM(CASE WHEN quantite < seuil_min THEN 1 ELSE 0 END), 0) FROM articles";

// Each EXISTS stops at its first row, so the test costs little however large the tables are.
constexpr const char* kAnythingKept =
    "SELECT 1 WHERE EXISTS (SELECT 1 FROM articles) OR EXISTS (SELECT 1 FROM pieces)"
    " OR EXISTS (SELECT 1 FROM achats) OR EXISTS (SELECT 1 FROM ventes)";

Result<Json> article_figures(store::Session& db) {
  auto counts = store::query_one<Json>(db, kArticleCounts, {}, [](store::Query& row) {
    return Json{{"nombre", row.integer(0)}, {"alertes", row.integer(1)}};
  });
  if (!counts) return reports::read_failure(counts.failure());
  // When the query yields no row, the counts read as zero articles and zero alerts.
  return counts->value_or(Json{{"nombre", 0}, {"alertes", 0}});
}

Result<Json> latest(store::Session& db, const std::string& day) {
  auto vouchers = latest_vouchers(db, day, kLatestCount);
  if (!vouchers) return reports::read_failure(vouchers.failure());
  Json list = Json::array();
  for (const LatestVoucher& v : *vouchers) {
    list.push_back({{"date", v.date},
                    {"numero", v.numero},
                    {"type", v.type},
                    {"libelle", v.libelle},
                    {"montant", v.montant.francs()}});
  }
  return list;
}

}  // namespace

Result<Json> tableau_de_bord(store::Session& db, const Json& args, std::string_view today) {
  auto day = asked_day(args, today);
  if (!day) return day.failure();
  const Month month = month_of(*day);
  // The current month is cut at the day: for "2026-03-15" it counts "2026-03-01" to "2026-03-15".
  // previous_month then gives February whole, "2026-02-01" to "2026-02-28".
  auto current = month_figures(db, {month.du, *day});
  if (!current) return current.failure();
  auto previous = month_figures(db, previous_month(month));
  if (!previous) return previous.failure();
  auto exercice = exercice_figures(db, *day);
  if (!exercice) return exercice.failure();
  auto articles = article_figures(db);
  if (!articles) return articles.failure();
  auto transactions = latest(db, *day);
  if (!transactions) return transactions.failure();
  // `vide` is the negation of this test: it is true only when none of articles, pieces, achats or
  // ventes has a row.
  auto kept = store::exists(db, kAnythingKept);
  if (!kept) return reports::read_failure(kept.failure());
  return Json{{"date", *day},
              {"mois", std::move(*current)},
              {"mois_precedent", std::move(*previous)},
              {"exercice", std::move(*exercice)},
              {"articles", std::move(*articles)},
              {"transactions", std::move(*transactions)},
              {"vide", !*kept}};
}

}  // namespace overview
