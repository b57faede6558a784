// What the program updates once a restoration has put a copy in place.
#pragma once

#include "store/database.h"

namespace backup {

// Runs once the restored books are the open ones, before the answer: the
// chain anchor kept beside the settings (the rank and hash of the last
// sealed voucher) is moved to the restored chain's end here.
void after_restore(store::DbConnection& db);

}  // namespace backup
