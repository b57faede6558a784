#include "backup/after_restore.h"

namespace backup {

void after_restore(store::DbConnection&) {
  // The anchor's reader and writer live with the chain's guards; their call
  // goes here.
}

}  // namespace backup
