#include "trade/query.h"

namespace trade {

Result<Query> Query::prepare(sqlite3* db, std::string_view sql) {
  auto statement = store::Statement::prepare(db, sql);
  if (!statement) return make_error(statement.error());
  return Query(std::move(statement).value());
}

Query& Query::bind(std::int64_t value) {
  const int rc = sqlite3_bind_int64(handle(), next_++, value);
  if (bind_error_ == SQLITE_OK) bind_error_ = rc;
  return *this;
}

Query& Query::bind(std::string_view text) {
  const char* data = text.data() != nullptr ? text.data() : "";
  const int rc = sqlite3_bind_text64(handle(), next_++, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (bind_error_ == SQLITE_OK) bind_error_ = rc;
  return *this;
}

Query& Query::bind(std::optional<std::int64_t> value) {
  if (value) return bind(*value);
  const int rc = sqlite3_bind_null(handle(), next_++);
  if (bind_error_ == SQLITE_OK) bind_error_ = rc;
  return *this;
}

Result<bool> Query::step() {
  if (bind_error_ != SQLITE_OK) return make_error(sqlite3_errstr(bind_error_));
  return statement_.step();
}

Result<void> Query::run() {
  auto row = step();
  if (!row) return make_error(row.error());
  return {};
}

std::string Query::text(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(handle(), column));
  return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(handle(), column))) : std::string();
}

std::optional<std::int64_t> Query::optional_integer(int column) const {
  if (is_null(column)) return std::nullopt;
  return integer(column);
}

Result<void> exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string text = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return make_error(std::move(text));
}

}  // namespace trade
