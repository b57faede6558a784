// The one handle the domains write through, whichever engine keeps the
// books: run a statement with positional parameters, read its rows by
// column, open a transaction that nests as a savepoint.
//
// SQL is written once with SQLite's `?N` placeholders; the PostgreSQL
// session turns them into `$N` (once per text) and keeps each text prepared
// on its connection, as the SQLite session keeps its statements in the
// connection's cache. SQL that the engines do not share lives in one file
// per engine (store/sqlite/dialect.h, store/postgres/dialect.h, and the
// ledger's own ledger/sqlite_sql.h, ledger/postgres_sql.h).
//
// A session is used by one thread at a time: on SQLite it is made over the
// connection of a held store::DbConnection lock; on PostgreSQL each
// workstation (or thread) has its own connection.
//
// Failures are texts: SQLite's own messages on SQLite (as the books always
// answered), a French sentence on PostgreSQL (store/postgres/error_sentence.h),
// so the server's own wording never reaches a person.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <variant>

#include "core/result.h"

namespace store {

// A statement parameter: NULL, a 64-bit integer, a double or a text. A text
// is only read during the call that takes it.
using Param = std::variant<std::nullptr_t, std::int64_t, double, std::string_view>;

// What a column of the current row holds.
enum class Kind { null, integer, real, text, blob };

// The rows of one statement, read forward.
class Rows {
 public:
  virtual ~Rows() = default;

  // Moves to the next row: true when one is ready, false after the last.
  virtual Result<bool> next() = 0;

  virtual Kind kind(int column) const = 0;
  bool is_null(int column) const { return kind(column) == Kind::null; }
  virtual std::int64_t int64(int column) const = 0;
  virtual double real(int column) const = 0;
  // The value as text (a blob's raw bytes on SQLite); valid until next().
  virtual std::string_view text(int column) const = 0;
  // A TEXT column that holds valid UTF-8, or the refusal of
  // store/row_reader.h for a row altered by another tool.
  virtual Result<std::string_view> checked_text(int column) const = 0;
};

class Session {
 public:
  virtual ~Session() = default;

  // "sqlite" or "postgres".
  virtual std::string_view engine() const = 0;

  // Runs one statement with ?1, ?2, ... bound to `params`; its rows come
  // one at a time through the Rows.
  virtual Result<std::unique_ptr<Rows>> query(std::string_view sql, std::span<const Param> params) = 0;
  Result<std::unique_ptr<Rows>> query(std::string_view sql, std::initializer_list<Param> params = {}) {
    return query(sql, std::span<const Param>(params.begin(), params.size()));
  }

  // Runs one statement to its end, its rows (if any) unread.
  Result<void> exec(std::string_view sql, std::initializer_list<Param> params = {});

  // A transaction, or a savepoint inside the one already open (true then).
  // On SQLite a top-level transaction takes the write lock at once (BEGIN
  // IMMEDIATE); on PostgreSQL it is READ COMMITTED and the books take row
  // and advisory locks where they must (ledger/books.cpp says which).
  virtual Result<bool> begin() = 0;
  virtual Result<void> commit(bool nested) = 0;
  // Undoes the work since the matching begin(); cannot fail (a connection
  // lost has undone it already).
  virtual void rollback(bool nested) = 0;
};

// begin() when made; rollback() when it goes out of scope without commit(),
// so every early return undoes what it wrote.
class Transaction {
 public:
  static Result<Transaction> begin(Session& session);

  Transaction(Transaction&& other) noexcept : session_(other.session_), nested_(other.nested_) {
    other.session_ = nullptr;
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // Fails with the engine's text; the work is undone then.
  Result<void> commit();

 private:
  Transaction(Session& session, bool nested) : session_(&session), nested_(nested) {}
  Session* session_;  // null once committed
  bool nested_;
};

}  // namespace store
