// One IMMEDIATE transaction around a whole trade operation: its rows, its
// stock movements and its voucher are written together or not at all.
#pragma once

#include <sqlite3.h>

#include "core/result.h"
#include "trade/query.h"

namespace trade {

// Runs `work(db)` inside BEGIN IMMEDIATE ... COMMIT. Whatever `work` fails
// with, or a failed COMMIT, rolls everything back and is returned as is.
// The write lock is taken first, so two programs never interleave their
// reads of a stock and their writes.
template <class Work>
auto in_transaction(sqlite3* db, Work&& work) -> decltype(work(db)) {
  if (auto begun = exec(db, "BEGIN IMMEDIATE"); !begun) return make_error(begun.error());
  auto outcome = work(db);
  if (outcome) {
    if (auto committed = exec(db, "COMMIT"); committed) return outcome;
    else outcome = make_error(committed.error());
  }
  (void)exec(db, "ROLLBACK");
  return outcome;
}

}  // namespace trade
