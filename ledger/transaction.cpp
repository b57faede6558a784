#include "ledger/transaction.h"

#include <string>

#include "store/statement_cache.h"

namespace ledger {

namespace {

// Runs one transaction-control statement, kept in the connection's cache:
// every write of the books begins and ends with one.
Result<void> control(sqlite3* db, const char* sql) {
  auto statement = store::cached_statement(db, sql);
  if (!statement) return make_error(statement.error());
  auto done = statement->step();
  if (!done) return make_error(done.error());
  return {};
}

}  // namespace

Result<void> exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string text = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return make_error(std::move(text));
}

Result<Transaction> Transaction::begin(sqlite3* db) {
  const bool nested = sqlite3_get_autocommit(db) == 0;
  auto begun = control(db, nested ? "SAVEPOINT ledger" : "BEGIN IMMEDIATE");
  if (!begun) return make_error(begun.error());
  return Transaction(db, nested);
}

Transaction::~Transaction() {
  if (db_ == nullptr) return;
  // A failed COMMIT may already have ended the transaction: only roll back
  // what is still open.
  if (nested_) {
    (void)exec(db_, "ROLLBACK TO ledger; RELEASE ledger");
  } else if (sqlite3_get_autocommit(db_) == 0) {
    (void)exec(db_, "ROLLBACK");
  }
}

Result<void> Transaction::commit() {
  auto done = control(db_, nested_ ? "RELEASE ledger" : "COMMIT");
  if (done) db_ = nullptr;
  return done;
}

}  // namespace ledger
