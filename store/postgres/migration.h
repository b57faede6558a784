// The schema on a PostgreSQL database: the three tables, then the same
// numbered steps as on SQLite (store/migration.h), each written in
// PostgreSQL's SQL in store/postgres/migrations/NNNN_name.sql under the
// same number and name (store/CMakeLists.txt refuses lists that differ).
// The version lives in the table tamarel_schema (see dialect.h).
#pragma once

#include <span>

#include "core/result.h"
#include "store/migration.h"
#include "store/postgres/connection.h"

namespace store::postgres {

// Every PostgreSQL step, in order (generated from store/postgres/migrations/).
std::span<const Migration> migrations();

// The database's schema version: 0 when it has no version table yet.
// Fails with a French sentence.
Result<int> schema_version(Connection& connection);

// Whether the login may change the schema (run the steps, copy books into
// the tables): it has the rights of the tables' owner, or may create tables
// in the schema when there are none yet. A workstation's login (a member of
// tamarel_poste, step 0011) may not. Fails with a French sentence.
Result<bool> may_change_schema(Connection& connection);

// Creates the three tables and the version table when absent, then runs,
// in order, every step of `steps` above the database's version, each in one
// transaction that also writes the new version, under a lock that makes two
// programs starting at once run each step once. A failed step leaves the
// database at the version before it; a database whose version is above the
// last of `steps` is refused untouched, and so is a database behind `steps`
// when the login may not change its schema (may_change_schema): its
// administrator must prepare it. An up-to-date database is only read. Fails
// with a French sentence ("<step> : <sentence>" for a failed step).
Result<void> migrate(Connection& connection, std::span<const Migration> steps = migrations());

}  // namespace store::postgres
