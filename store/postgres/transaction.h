// A transaction on a Connection: BEGIN when made, ROLLBACK when it goes out
// of scope without commit(), so every early return undoes what it wrote.
#pragma once

#include "store/postgres/connection.h"

namespace store::postgres {

class Transaction {
 public:
  // BEGIN, or BEGIN ISOLATION LEVEL SERIALIZABLE. Fails with the ServerError.
  static Outcome<Transaction> begin(Connection& connection, bool serializable = false);

  Transaction(Transaction&& other) noexcept : connection_(other.connection_) { other.connection_ = nullptr; }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // COMMIT. Fails with the ServerError (e.g. "40001" for a serialisable
  // transaction that lost to another); the transaction is over either way.
  Outcome<Done> commit();

 private:
  explicit Transaction(Connection& connection) : connection_(&connection) {}
  Connection* connection_;  // null once committed or rolled back
};

}  // namespace store::postgres
