// One prepared SQLite statement, finalised when it goes out of scope.
//
// The record commands hold the DbConnection lock for the whole life of a
// Statement: declare the lock first so the statement is finalised before the
// lock is released.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/result.h"

namespace store {

class Statement {
 public:
  // Prepares `sql` (one statement) on `db`. Fails with SQLite's message.
  static Result<Statement> prepare(sqlite3* db, std::string_view sql);

  // Wraps `stmt`, lent by the connection's statement cache
  // (store/statement_cache.h), which takes it back when this is destroyed.
  static Statement adopt_cached(sqlite3* db, sqlite3_stmt* stmt) { return Statement(db, stmt, true); }

  // Binds `text` as TEXT to parameter `index` (1-based); SQLite keeps its own
  // copy. Fails with SQLite's message.
  Result<void> bind_text(int index, std::string_view text);

  // Binds a 64-bit integer, a double or NULL to parameter `index`.
  Result<void> bind_int64(int index, std::int64_t value);
  Result<void> bind_double(int index, double value);
  Result<void> bind_null(int index);

  // Makes the statement ready to run again; the bindings stay.
  void reset() { sqlite3_reset(stmt_.get()); }

  // Runs the statement one step: true when a row is ready to read, false when
  // the statement has finished. Fails with SQLite's message (for instance
  // "UNIQUE constraint failed: articles.code" or "database is locked").
  Result<bool> step();

  // The raw handle, for reading the columns of the current row.
  sqlite3_stmt* get() const { return stmt_.get(); }

 private:
  // Finalises the statement, or gives a cached one back to its cache.
  struct Finalizer {
    bool cached = false;
    void operator()(sqlite3_stmt* stmt) const;
  };

  Statement(sqlite3* db, sqlite3_stmt* stmt, bool cached = false) : db_(db), stmt_(stmt, Finalizer{cached}) {}

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

}  // namespace store
