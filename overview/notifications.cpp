#include "overview/notifications.h"

#include <cstdint>
#include <string>

#include "core/calendar.h"
#include "overview/asked_day.h"
#include "reports/read_failure.h"
#include "store/query.h"

namespace overview {

namespace {

constexpr const char* kDrafts = "SELECT COUNT(*) FROM pieces WHERE etat = 'brouillard'";
constexpr const char* kLowStock = "SELECT COUNT(*) FROM articles WHERE quantite < seuil_min";
// Years are compared as numbers on both engines (exercices_clos keeps an
// integer, the vouchers a date text).
constexpr const char* kOpenYears =
    "SELECT DISTINCT CAST(substr(p.date, 1, 4) AS INTEGER) AS annee FROM pieces p"
    " WHERE p.date < ?1 AND NOT EXISTS"
    " (SELECT 1 FROM exercices_clos c WHERE c.annee = CAST(substr(p.date, 1, 4) AS INTEGER))"
    " ORDER BY annee";

Result<std::int64_t> count_of(store::Session& db, const char* sql) {
  auto count = store::query_one<std::int64_t>(db, sql, {}, [](store::Query& row) { return row.integer(0); });
  if (!count) return count.failure();
  return count->value_or(0);
}

// Adds {genre, nombre} to `entries` when the count of `sql` is not 0.
Result<void> add_count(store::Session& db, const char* sql, const char* genre, Json& entries) {
  auto count = count_of(db, sql);
  if (!count) return count.failure();
  if (*count > 0) entries.push_back({{"genre", genre}, {"nombre", *count}});
  return {};
}

}  // namespace

Result<Json> notifications(store::Session& db, const Json& args, std::string_view today) {
  auto day = asked_day(args, today);
  if (!day) return day.failure();
  Json entries = Json::array();
  if (auto added = add_count(db, kDrafts, "brouillards", entries); !added) return reports::read_failure(added.failure());
  if (auto added = add_count(db, kLowStock, "stock_bas", entries); !added) return reports::read_failure(added.failure());
  const std::string year_start = core::year_start(year_of(*day));
  auto years = store::for_each_row(db, kOpenYears, {year_start}, [&](store::Query& row) {
    entries.push_back({{"genre", "exercice_a_cloturer"}, {"annee", row.integer(0)}});
    return Result<void>();
  });
  if (!years) return reports::read_failure(years.failure());
  return entries;
}

}  // namespace overview
