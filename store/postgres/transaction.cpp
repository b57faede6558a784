#include "store/postgres/transaction.h"

namespace store::postgres {

Outcome<Transaction> Transaction::begin(Connection& connection, bool serializable) {
  auto begun = connection.exec(serializable ? "BEGIN ISOLATION LEVEL SERIALIZABLE" : "BEGIN");
  if (!begun) return begun.error();
  return Transaction(connection);
}

Transaction::~Transaction() {
  // A failed ROLLBACK means the connection is gone, and the server undoes
  // the transaction itself then: nothing more to do.
  if (connection_ != nullptr) (void)connection_->exec("ROLLBACK");
}

Outcome<Done> Transaction::commit() {
  Connection* connection = connection_;
  connection_ = nullptr;
  return connection->exec("COMMIT");
}

}  // namespace store::postgres
