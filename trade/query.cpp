/*
 * Query keeps its binds as owned values until the first step(), then turns them into store::Param
 * views over those values and runs the statement through the session. Later steps only advance the
 * rows, and reset() clears both.
 */
#include "trade/query.h"

namespace trade {

Result<Query> Query::prepare(store::Session& db, std::string_view sql) { return Query(db, sql); }

Query& Query::bind(std::int64_t value) {
  params_.emplace_back(value);
  return *this;
}

Query& Query::bind(std::string_view text) {
  params_.emplace_back(std::string(text));
  return *this;
}

Query& Query::bind(std::optional<std::int64_t> value) {
  if (value) return bind(*value);
  params_.emplace_back(nullptr);
  return *this;
}

// rows_ being null is what marks the statement as not yet run. The string_views handed to the
// session point into params_, which the Query keeps alive.
Result<bool> Query::step() {
  if (!rows_) {
    std::vector<store::Param> params;
    params.reserve(params_.size());
    for (const Value& value : params_) {
      if (const auto* number = std::get_if<std::int64_t>(&value)) params.emplace_back(*number);
      else if (const auto* text = std::get_if<std::string>(&value)) params.emplace_back(std::string_view(*text));
      else params.emplace_back(nullptr);
    }
    auto rows = db_->query(sql_, params);
    if (!rows) return make_error(rows.error());
    rows_ = std::move(rows).value();
  }
  return rows_->next();
}

Result<void> Query::run() {
  auto row = step();
  if (!row) return make_error(row.error());
  return {};
}

// The second step runs the statement to its end after the single row is read; further rows, if
// any, are not checked.
Result<std::int64_t> Query::inserted_id() {
  auto row = step();
  if (!row) return make_error(row.error());
  if (!*row) return make_error("La ligne ajoutée n'a pas d'identifiant.");
  const std::int64_t id = integer(0);
  // Run to the end, so the statement is done with its table.
  if (auto rest = step(); !rest) return make_error(rest.error());
  return id;
}

std::optional<std::int64_t> Query::optional_integer(int column) const {
  if (is_null(column)) return std::nullopt;
  return integer(column);
}

}  // namespace trade
