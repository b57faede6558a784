// A prepared statement of the reports: binds by position, reads columns.
//
// Thin on purpose: the SQL says what is read; this only saves the repeated
// sqlite3_bind/column calls and turns failures into French-free SQLite
// messages that the commands word for the page.
#pragma once

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "reports/amounts.h"
#include "store/statement.h"

namespace reports {

class Query {
 public:
  static Result<Query> prepare(sqlite3* db, std::string_view sql) {
    auto statement = store::Statement::prepare(db, sql);
    if (!statement) return make_error(statement.error());
    return Query(std::move(*statement));
  }

  Query& text(int index, std::string_view value) {
    sqlite3_bind_text(raw(), index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Query& integer(int index, std::int64_t value) {
    sqlite3_bind_int64(raw(), index, value);
    return *this;
  }

  // True when a row is ready; false at the end. Fails with SQLite's message.
  Result<bool> step() { return statement_.step(); }
  void reset() { sqlite3_reset(raw()); }

  std::string text_at(int column) const {
    const unsigned char* value = sqlite3_column_text(raw(), column);
    return value ? std::string(reinterpret_cast<const char*>(value), sqlite3_column_bytes(raw(), column)) : "";
  }
  std::int64_t integer_at(int column) const { return sqlite3_column_int64(raw(), column); }
  // A sum of the journal's REAL amounts: whole francs, exact below 2^53.
  Amount amount_at(int column) const { return static_cast<Amount>(std::llround(sqlite3_column_double(raw(), column))); }
  double real_at(int column) const { return sqlite3_column_double(raw(), column); }
  bool is_null(int column) const { return sqlite3_column_type(raw(), column) == SQLITE_NULL; }

 private:
  explicit Query(store::Statement statement) : statement_(std::move(statement)) {}
  sqlite3_stmt* raw() const { return statement_.get(); }
  store::Statement statement_;
};

}  // namespace reports
