// Copies between an open database and a file with SQLite's online backup
// API, while the program keeps using the connection.
#pragma once

#include <sqlite3.h>

#include <string>

#include "core/result.h"
#include "store/database.h"

namespace backup {

// The absolute path of the open database's file ("" for a database in
// memory). Takes the connection's lock briefly.
std::string database_file(store::DbConnection& db);

// Writes a consistent copy of the open database to `path` (replacing it).
// The copy is made in steps, each under the connection's lock, so the
// program's own commands go on between them; a copy restarted over and over
// by another process's writes finishes in one step at the end. The copy is
// written beside `path` first and renamed over it when complete, so a failed
// copy leaves no half-written file. Refuses the open database and its
// companion files (is_books_file).
// Fails with a French text naming the cause.
Result<void> write_copy(store::DbConnection& db, const std::string& path);

// Replaces every page of `db`'s main database with those of `source` in one
// transaction of `db` (all or nothing), under the connection's lock; other
// processes see the old or the new contents, never a mix. Fails with a
// French text; the open database is then unchanged.
Result<void> replace_contents(store::DbConnection& db, sqlite3* source);

}  // namespace backup
