// The description of a database failure at start-up.
#pragma once

#include <sqlite3.h>

#include <string>

namespace store {

// "<kind> (extended code <n>): <SQLite's message>" for the last failure on
// `db`, e.g. "NotADatabase (extended code 26): file is not a database".
// `db` may be null (SQLite could not even allocate a handle); `rc` is then
// the only source. Cannot fail.
std::string describe_database_error(sqlite3* db, int rc);

}  // namespace store
