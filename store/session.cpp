/*
 * Steps a statement's rows to their end for exec, answering the first failure, and ties a
 * transaction to a scope: begin records whether it is a savepoint, and the destructor rolls back
 * unless commit succeeded and cleared session_.
 */
#include "store/session.h"

namespace store {

Result<void> Session::exec(std::string_view sql, std::initializer_list<Param> params) {
  auto rows = query(sql, params);
  if (!rows) return rows.failure();
  while (true) {
    auto more = (*rows)->next();
    if (!more) return more.failure();
    if (!*more) return {};
  }
}

Result<Transaction> Transaction::begin(Session& session) {
  auto nested = session.begin();
  if (!nested) return nested.failure();
  return Transaction(session, *nested);
}

Transaction::~Transaction() {
  if (session_ != nullptr) session_->rollback(nested_);
}

Result<void> Transaction::commit() {
  auto done = session_->commit(nested_);
  // On failure the destructor undoes what is still open.
  if (done) session_ = nullptr;
  return done;
}

}  // namespace store
