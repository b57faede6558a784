// Prepared statements kept per connection, so a command run again does not
// compile its SQL again.
//
// The cache belongs to the store, like the connections: one entry per open
// connection, created on first use and dropped (every kept statement
// finalised) by SqliteCloser just before the connection closes. A statement
// is lent, never shared: two users of the same SQL at once (a nested call)
// each get their own, and a lent statement comes back reset, its bindings
// cleared, when its Statement is destroyed.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "core/result.h"
#include "store/statement.h"

namespace store {

// A statement for `sql` (one fixed SQL text) on `db`, kept in `db`'s cache
// when it is destroyed. Fails with SQLite's message, as Statement::prepare.
Result<Statement> cached_statement(sqlite3* db, std::string_view sql);

// Takes back a statement lent by cached_statement: reset, bindings cleared
// and kept for the next caller, or finalised when its connection's cache is
// gone or already holds enough copies of that SQL.
void give_back(sqlite3_stmt* stmt);

// Finalises every statement kept for `db` and forgets it. A statement still
// lent is finalised when it comes back.
void release_statement_cache(sqlite3* db);

}  // namespace store
