// One transaction around a whole trade operation: its rows, its stock
// movements and its voucher are written together or not at all.
#pragma once

#include "core/result.h"
#include "ledger/anchor.h"
#include "store/session.h"

namespace trade {

// Runs `work(db)` inside one transaction of the session (BEGIN IMMEDIATE on
// SQLite, so two programs never interleave their reads of a stock and their
// writes; READ COMMITTED on PostgreSQL, where the commands lock the rows
// they read and write: trade/engine_sql.h). Whatever `work` fails with, or
// a failed COMMIT, rolls everything back and is returned as is.
template <class Work>
auto in_transaction(store::Session& db, Work&& work) -> decltype(work(db)) {
  auto transaction = store::Transaction::begin(db);
  if (!transaction) return make_error(transaction.error());
  auto outcome = work(db);
  if (!outcome) return outcome;
  if (auto committed = transaction->commit(); !committed) return make_error(committed.error());
  // The vouchers the operation sealed move the chain's end: on the local
  // file its anchor follows, as after a validation in the journal.
  ledger::anchor_committed_chain(db);
  return outcome;
}

}  // namespace trade
