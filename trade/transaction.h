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
// a failed BEGIN or COMMIT, rolls everything back and is returned as is,
// its kind (core/result.h) kept.
template <class Work>
auto in_transaction(store::Session& db, Work&& work) -> decltype(work(db)) {
  auto transaction = store::Transaction::begin(db);
  if (!transaction) return transaction.failure();
  auto outcome = work(db);
  if (!outcome) return outcome;
  if (auto committed = transaction->commit(); !committed) return committed.failure();
  // The vouchers the operation sealed move the chain's end: on the local
  // file its anchor follows, as after a validation in the journal.
  ledger::anchor_committed_chain(db);
  return outcome;
}

// How many times in all an operation is run when the server keeps undoing
// it for a conflict.
inline constexpr int kConflictAttempts = 3;

// in_transaction(db, work), run again from the start while it fails with
// ErrorKind::conflict (a deadlock or a serialisation failure the server
// undid), kConflictAttempts times in all; then its last failure. On
// PostgreSQL the commands lock in one order (trade/engine_sql.h), so a
// conflict should not happen; `work` must read nothing outside its
// transaction, so that running it again is running it anew.
template <class Work>
auto retried_on_conflict(store::Session& db, Work&& work) -> decltype(work(db)) {
  auto outcome = in_transaction(db, work);
  for (int attempt = 1; attempt < kConflictAttempts && !outcome && outcome.failure().kind == ErrorKind::conflict;
       ++attempt) {
    outcome = in_transaction(db, work);
  }
  return outcome;
}

}  // namespace trade
