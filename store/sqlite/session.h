// The Session over a SQLite connection whose DbConnection lock the caller
// holds. Statements come from the connection's cache
// (store/statement_cache.h), so a text run again is not compiled again.
#pragma once

#include <sqlite3.h>

#include "store/session.h"

namespace store::sqlite {

class Session final : public store::Session {
 public:
  explicit Session(sqlite3* db) : db_(db) {}

  std::string_view engine() const override { return "sqlite"; }
  using store::Session::query;
  Result<std::unique_ptr<Rows>> query(std::string_view sql, std::span<const Param> params) override;
  // BEGIN IMMEDIATE, or SAVEPOINT when the connection is inside a
  // transaction already (a domain's own, opened on this connection).
  Result<bool> begin() override;
  Result<void> commit(bool nested) override;
  void rollback(bool nested) override;

  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_;
};

}  // namespace store::sqlite
