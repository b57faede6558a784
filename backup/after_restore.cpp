#include "backup/after_restore.h"

#include <cstdio>

#include "backup/online_copy.h"
#include "ledger/anchor.h"

namespace backup {

void after_restore(store::DbConnection& db) {
  // A restore moves the chain's end back on purpose: the anchor follows it,
  // or the next check would report the restored books as cut. The books are
  // already in place and checked; an anchor that cannot be written leaves
  // the old one, which the next check names, so this is reported here and
  // does not undo the restoration.
  if (auto anchored = ledger::anchor_database_file(database_file(db)); !anchored) {
    std::fprintf(stderr, "%s\n", anchored.error().c_str());
  }
}

}  // namespace backup
