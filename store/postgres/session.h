// The Session over one PostgreSQL connection of its own.
//
// Each SQL text is turned from `?N` to `$N` placeholders once and prepared
// once per connection and parameter types (integers as bigint, doubles as
// double precision, texts as text, NULL left for the server to infer);
// every later run only sends the values. A connection found lost is opened
// again by the next call outside a transaction (a top-level begin() whose
// BEGIN meets a connection cut since the last call connects again and
// retries once: nothing was done yet), its prepared statements forgotten.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/result.h"
#include "store/postgres/connection.h"
#include "store/session.h"

namespace store::postgres {

class Session final : public store::Session {
 public:
  // Connects with the libpq connection string `conninfo` and brings the
  // schema up to date (store/postgres/migration.h). Fails with a French
  // sentence; nothing is left open then.
  static Result<std::unique_ptr<Session>> open(const std::string& conninfo);

  std::string_view engine() const override { return "postgres"; }
  using store::Session::query;
  Result<std::unique_ptr<Rows>> query(std::string_view sql, std::span<const Param> params) override;
  Result<bool> begin() override;
  Result<void> commit(bool nested) override;
  void rollback(bool nested) override;

  Connection& connection() { return connection_; }

 private:
  explicit Session(Connection connection) : connection_(std::move(connection)) {}

  // The name of the statement prepared for `sql` with `types`, preparing it
  // on first use.
  Result<const std::string*> prepared(std::string_view sql, const std::string& types);
  Result<void> control(const char* sql);
  // Connects again when the connection is known lost, or when `force`.
  Result<void> revive(bool force);

  Connection connection_;
  std::map<std::string, std::string, std::less<>> statements_;  // types + '\n' + sql -> name
};

// `sql` with every ?N placeholder outside quotes written $N.
std::string dollar_placeholders(std::string_view sql);

}  // namespace store::postgres
