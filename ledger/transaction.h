// A write transaction that joins the caller's when one is open.
//
// With no transaction open it is BEGIN IMMEDIATE: the write lock is taken at
// once (waiting up to the connection's busy timeout), so two processes never
// read the same numbering counter. Inside a caller's transaction it is a
// savepoint, and only the caller's COMMIT makes the work durable. Without
// commit(), the destructor undoes everything done since it began.
#pragma once

#include <sqlite3.h>

#include "core/result.h"

namespace ledger {

class Transaction {
 public:
  // Fails with SQLite's message (e.g. "database is locked").
  static Result<Transaction> begin(sqlite3* db);

  Transaction(Transaction&& other) noexcept : db_(other.db_), nested_(other.nested_) { other.db_ = nullptr; }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // Fails with SQLite's message; the work is then undone.
  Result<void> commit();

 private:
  Transaction(sqlite3* db, bool nested) : db_(db), nested_(nested) {}

  sqlite3* db_;
  bool nested_;
};

// Runs `sql` (any number of statements). Fails with SQLite's message.
Result<void> exec(sqlite3* db, const char* sql);

}  // namespace ledger
