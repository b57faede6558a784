// A prepared statement with the typed binds and reads the trade commands use.
//
// store::Statement binds text only (the record commands bind everything as
// text); the trade tables hold whole francs and ids, bound and read as
// 64-bit integers here.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "store/statement.h"

namespace trade {

class Query {
 public:
  // Prepares `sql` on `db`. Fails with SQLite's message.
  static Result<Query> prepare(sqlite3* db, std::string_view sql);

  // Binds the parameters ?1, ?2, ... in order, from the next free one.
  Query& bind(std::int64_t value);
  Query& bind(std::string_view text);
  Query& bind(const std::string& text) { return bind(std::string_view(text)); }
  Query& bind(const char* text) { return bind(std::string_view(text)); }
  Query& bind(std::optional<std::int64_t> value);

  // One step: true when a row is ready. Fails with SQLite's message (the
  // French text of a trigger that refused the change, for instance).
  Result<bool> step();
  // Makes the statement ready to run again with new binds from ?1.
  void reset() {
    sqlite3_reset(handle());
    sqlite3_clear_bindings(handle());
    next_ = 1;
    bind_error_ = SQLITE_OK;
  }
  // Runs a statement that gives no row.
  Result<void> run();

  std::int64_t integer(int column) const { return sqlite3_column_int64(handle(), column); }
  double real(int column) const { return sqlite3_column_double(handle(), column); }
  std::string text(int column) const;
  bool is_null(int column) const { return sqlite3_column_type(handle(), column) == SQLITE_NULL; }
  std::optional<std::int64_t> optional_integer(int column) const;

 private:
  explicit Query(store::Statement statement) : statement_(std::move(statement)) {}
  sqlite3_stmt* handle() const { return statement_.get(); }

  store::Statement statement_;
  int next_ = 1;
  int bind_error_ = SQLITE_OK;
};

// Runs `sql`, which has no parameter and gives no row (BEGIN, COMMIT, ...).
Result<void> exec(sqlite3* db, const char* sql);

// The id of the last row inserted on `db`.
inline std::int64_t last_id(sqlite3* db) { return sqlite3_last_insert_rowid(db); }

}  // namespace trade
