/*
 * Query keeps its binds as owned values in params_. The first next() turns them into Param views,
 * runs the statement through the session and keeps the Rows; later calls only step through the
 * rows. run(), inserted_id() and amount() are built on next() and the current row. exists() is
 * built on query_one.
 */
#include "store/query.h"

namespace store {

Query& Query::bind(std::int64_t value) {
  params_.emplace_back(value);
  return *this;
}

Query& Query::bind(double value) {
  params_.emplace_back(value);
  return *this;
}

Query& Query::bind(std::string_view text) {
  // The text is copied, so the caller's buffer need not outlive the query.
  params_.emplace_back(std::string(text));
  return *this;
}

Query& Query::bind(std::nullptr_t) {
  params_.emplace_back(nullptr);
  return *this;
}

Query& Query::bind(std::optional<std::int64_t> value) {
  if (value) return bind(*value);
  return bind(nullptr);
}

Query& Query::bind(const std::optional<std::string>& value) {
  if (value) return bind(std::string_view(*value));
  return bind(nullptr);
}

Result<bool> Query::next() {
  if (!rows_) {
    std::vector<Param> params;
    params.reserve(params_.size());
    // The views point into params_, which stays unchanged while the session runs the statement.
    for (const Value& value : params_) {
      std::visit(
          [&](const auto& held) {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::string>) {
              params.emplace_back(std::string_view(held));
            } else {
              params.emplace_back(held);
            }
          },
          value);
    }
    auto rows = session_->query(sql_, params);
    if (!rows) return rows.failure();
    rows_ = std::move(rows).value();
  }
  // Once rows_ is set, later binds are not used until reset().
  return rows_->next();
}

Result<void> Query::run() {
  for (;;) {
    auto row = next();
    if (!row) return row.failure();
    if (!*row) return {};
  }
}

Result<std::int64_t> Query::inserted_id() {
  auto row = next();
  if (!row) return row.failure();
  if (!*row) return make_error("La ligne ajoutée n'a pas d'identifiant.");
  const std::int64_t id = integer(0);
  // Run to the end, so the statement is done with its table.
  if (auto rest = next(); !rest) return rest.failure();
  return id;
}

std::optional<std::int64_t> Query::optional_integer(int column) const {
  if (is_null(column)) return std::nullopt;
  return integer(column);
}

Result<core::Fcfa> Query::amount(int column) const {
  // NULL gives a zero amount. An integer goes through Fcfa::of and a real through from_double;
  // anything else, such as a numeric SUM's text "1500", is parsed by real(). When the conversion
  // is refused, as for 1500.5, the error names the value.
  switch (rows_->kind(column)) {
    case Kind::null:
      return core::Fcfa();
    case Kind::integer:
      if (auto amount = core::Fcfa::of(rows_->int64(column))) return *amount;
      break;
    case Kind::real:
      if (auto amount = core::Fcfa::from_double(rows_->real(column))) return *amount;
      break;
    default:
      // PostgreSQL's numeric sums arrive as text.
      if (auto amount = core::Fcfa::from_double(rows_->real(column))) return *amount;
      break;
  }
  return make_error("Montant illisible dans la base : « " + std::string(rows_->text(column)) +
                    " » n'est pas un nombre entier de francs.");
}

Result<bool> exists(Session& session, std::string_view sql, std::initializer_list<Param> params) {
  // The reader only marks that a row was found; existence is whether query_one answered a value.
  auto found = query_one<bool>(session, sql, params, [](Query&) { return true; });
  if (!found) return found.failure();
  return found->has_value();
}

}  // namespace store
