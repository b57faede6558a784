// "Copier mes données locales vers le serveur": every table of the local
// SQLite file, row by row, into an empty server database of the same schema
// version, in one server transaction.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string_view>

#include "core/result.h"
#include "store/postgres/connection.h"

namespace store::postgres {

// Called before each table is written, with its name (for a progress line).
using CopyProgress = std::function<void(std::string_view table)>;

// Copies every table of `local` (an open, migrated file: see
// store/database.h) into the database `server` is connected to, migrated to
// the same version (store/postgres/migration.h). The tables come from the
// two schemas, not from a list of ours, and must be the same on both sides.
// Ids, texts, amounts, validated vouchers with their hashes and validation
// times arrive as they are; every identity then continues past the copied
// ids. The server's chart of accounts and journals (seeded by its
// migrations) are replaced by the local file's, which holds the same seed
// plus what the user added.
//
// Refuses, with a French sentence and nothing written, when the server
// already holds books (a row in any other table, or an account or journal
// the local file lacks), when the versions or the tables differ, when the
// server cannot be reached, or when the login does not own the tables (a
// workstation's login: see may_change_schema); a failure midway (a row
// refused, the connection lost) rolls the whole copy back.
Result<void> copy_from_sqlite(sqlite3* local, Connection& server, const CopyProgress& progress = {});

}  // namespace store::postgres
