/*
 * Implements the SQLite Session. query takes a statement from the connection's cache, binds the
 * parameters in order from 1 and hands it to StatementRows, which steps it and reads the columns
 * of the current row. begin, commit and rollback run transaction-control SQL through the same
 * cache, choosing a savepoint when a transaction is already open so that writes can nest inside
 * it. The Rows object keeps the lent statement until it is destroyed.
 */
#include "store/sqlite/session.h"

#include <string>

#include "store/row_reader.h"
#include "store/statement.h"
#include "store/statement_cache.h"

namespace store::sqlite {

namespace {

class StatementRows final : public Rows {
 public:
  explicit StatementRows(Statement statement) : statement_(std::move(statement)) {}

  Result<bool> next() override { return statement_.step(); }

  Kind kind(int column) const override {
    // Reports the stored type of the column in the current row, so it only means something after
    // next returned true.
    switch (sqlite3_column_type(stmt(), column)) {
      case SQLITE_NULL: return Kind::null;
      case SQLITE_INTEGER: return Kind::integer;
      case SQLITE_FLOAT: return Kind::real;
      case SQLITE_TEXT: return Kind::text;
      default: return Kind::blob;
    }
  }
  std::int64_t int64(int column) const override { return sqlite3_column_int64(stmt(), column); }
  double real(int column) const override { return sqlite3_column_double(stmt(), column); }
  std::string_view text(int column) const override {
    // Ask for the bytes before their count, as SQLite requires.
    const void* data = kind(column) == Kind::blob ? sqlite3_column_blob(stmt(), column)
                                                  : static_cast<const void*>(sqlite3_column_text(stmt(), column));
    // A NULL column, or an empty value for which SQLite gives no pointer, becomes an empty view.
    if (data == nullptr) return {};
    // The view points into SQLite's buffer, so it is valid only until the next step.
    return {static_cast<const char*>(data), static_cast<std::size_t>(sqlite3_column_bytes(stmt(), column))};
  }
  Result<std::string_view> checked_text(int column) const override { return read_text_view(stmt(), column); }

 private:
  sqlite3_stmt* stmt() const { return statement_.get(); }
  Statement statement_;
};

Result<void> bind(Statement& statement, int index, const Param& param) {
  // The variant is tried as int64, then double, then text; any other alternative binds NULL.
  if (const auto* value = std::get_if<std::int64_t>(&param)) return statement.bind_int64(index, *value);
  if (const auto* value = std::get_if<double>(&param)) return statement.bind_double(index, *value);
  if (const auto* value = std::get_if<std::string_view>(&param)) return statement.bind_text(index, *value);
  return statement.bind_null(index);
}

// Runs one transaction-control statement, kept in the connection's cache:
// every write of the books begins and ends with one.
Result<void> control(sqlite3* db, const char* sql) {
  auto statement = cached_statement(db, sql);
  if (!statement) return make_error(statement.error());
  auto done = statement->step();
  if (!done) return make_error(done.error());
  return {};
}

// Errors are discarded: it is used only on the rollback path, where there is no result to report
// them through.
void exec_quietly(sqlite3* db, const char* sql) { (void)sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

Result<std::unique_ptr<Rows>> Session::query(std::string_view sql, std::span<const Param> params) {
  auto statement = cached_statement(db_, sql);
  if (!statement) return make_error(statement.error());
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Parameters are bound to ?1, ?2 and so on in span order, matching the ?N texts of the
    // dialect.
    if (auto bound = bind(*statement, static_cast<int>(i + 1), params[i]); !bound) return make_error(bound.error());
  }
  return std::unique_ptr<Rows>(std::make_unique<StatementRows>(std::move(statement).value()));
}

Result<bool> Session::begin() {
  // sqlite3_get_autocommit is 0 inside a transaction. For example, a first begin on an idle
  // connection runs BEGIN IMMEDIATE and returns false. A begin inside it runs SAVEPOINT ledger and
  // returns true, and the caller passes that value back to commit or rollback.
  const bool nested = sqlite3_get_autocommit(db_) == 0;
  auto begun = control(db_, nested ? "SAVEPOINT ledger" : "BEGIN IMMEDIATE");
  if (!begun) return make_error(begun.error());
  return nested;
}

// nested must be the value begin returned, so that the matching RELEASE or COMMIT is run.
Result<void> Session::commit(bool nested) { return control(db_, nested ? "RELEASE ledger" : "COMMIT"); }

void Session::rollback(bool nested) {
  // A failed COMMIT may already have ended the transaction: only roll back
  // what is still open.
  if (nested) {
    // ROLLBACK TO undoes the savepoint's writes but keeps it open, so RELEASE is needed to remove
    // it; the outer transaction stays open.
    exec_quietly(db_, "ROLLBACK TO ledger; RELEASE ledger");
  } else if (sqlite3_get_autocommit(db_) == 0) {
    exec_quietly(db_, "ROLLBACK");
  }
}

}  // namespace store::sqlite
