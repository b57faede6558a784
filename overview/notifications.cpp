#include "overview/notifications.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "overview/asked_day.h"
#include "reports/read_failure.h"
#include "store/query.h"

namespace overview {

namespace {

constexpr const char* kDrafts = "SELECT COUNT(*) FROM pieces WHERE etat = 'brouillard'";
constexpr const char* kLowStock = "SELECT COUNT(*) FROM articles WHERE quantite < seuil_min";
// The years are walked one by one through the index on pieces (date): a
// few seeks, however long the journal. A draft brought over from the old
// line table may bear a date in another form: the walk starts at the first
// date of the books' form.
constexpr const char* kFirstDate = "SELECT MIN(date) FROM pieces WHERE date >= '1900-01-01'";
constexpr const char* kYearHasVouchers = "SELECT 1 FROM pieces WHERE date BETWEEN ?1 AND ?2 LIMIT 1";
constexpr const char* kYearClosed = "SELECT 1 FROM exercices_clos WHERE annee = ?1";

// Every year from the first voucher's to the one before `year` that holds
// vouchers and is not closed, oldest first.
Result<std::vector<int>> open_years_before(store::Session& db, int year) {
  auto first = store::query_one<std::string>(db, kFirstDate, {}, [](store::Query& row) {
    return row.is_null(0) ? std::string() : row.text(0);
  });
  if (!first) return first.failure();
  std::vector<int> years;
  const std::string date = first->value_or("");
  if (date.size() < 4 || !std::all_of(date.begin(), date.begin() + 4, [](char c) { return c >= '0' && c <= '9'; })) {
    return years;
  }
  for (int y = year_of(date); y < year; ++y) {
    const std::string du = core::year_start(y), au = core::year_end(y);
    auto used = store::exists(db, kYearHasVouchers, {du, au});
    if (!used) return used.failure();
    if (!*used) continue;
    auto closed = store::exists(db, kYearClosed, {std::int64_t{y}});
    if (!closed) return closed.failure();
    if (!*closed) years.push_back(y);
  }
  return years;
}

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
  auto years = open_years_before(db, year_of(*day));
  if (!years) return reports::read_failure(years.failure());
  for (int year : *years) entries.push_back({{"genre", "exercice_a_cloturer"}, {"annee", year}});
  return entries;
}

}  // namespace overview
