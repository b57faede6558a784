/*
 * Implements Statement, the owner of one sqlite3_stmt. Its Finalizer either finalises the handle
 * or, for one lent by the statement cache, hands it to give_back. The bind methods and step turn
 * SQLite's return codes into Results that carry the connection's sqlite3_errmsg.
 */
#include "store/statement.h"

#include "store/statement_cache.h"

namespace store {

void Statement::Finalizer::operator()(sqlite3_stmt* stmt) const {
  if (cached) {
    give_back(stmt);
  } else {
    // A statement from prepare is not cached, so it is finalised here and never returns to the
    // cache.
    sqlite3_finalize(stmt);
  }
}

Result<Statement> Statement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  Statement statement(db, stmt);  // owns the handle even when preparing failed
  if (rc != SQLITE_OK) return make_error(sqlite3_errmsg(db));
  if (stmt == nullptr) return make_error("not an SQL statement");  // only blanks or a comment
  return statement;
}

Result<void> Statement::bind_text(int index, std::string_view text) {
  // A null pointer would bind NULL, not an empty text: give SQLite a real one.
  const char* data = text.data() != nullptr ? text.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view's buffer may go away after this
  // call.
  const int rc = sqlite3_bind_text64(stmt_.get(), index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return make_error(sqlite3_errmsg(db_));
  return {};
}

Result<void> Statement::bind_int64(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) return make_error(sqlite3_errmsg(db_));
  return {};
}

Result<void> Statement::bind_double(int index, double value) {
  if (sqlite3_bind_double(stmt_.get(), index, value) != SQLITE_OK) return make_error(sqlite3_errmsg(db_));
  return {};
}

Result<void> Statement::bind_null(int index) {
  if (sqlite3_bind_null(stmt_.get(), index) != SQLITE_OK) return make_error(sqlite3_errmsg(db_));
  return {};
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  // Any other code, such as SQLITE_BUSY or a constraint failure, becomes an error with the
  // connection's message.
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return make_error(sqlite3_errmsg(db_));
}

}  // namespace store
