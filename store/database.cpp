#include "store/database.h"

#include "store/database_error.h"
#include "store/migration.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/statement_cache.h"

namespace store {

void SqliteCloser::operator()(sqlite3* db) const {
  release_statement_cache(db);
  sqlite3_close_v2(db);
}

namespace {

// Per-connection mutex off: DbConnection's lock is the one guard.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

// A statement that finds the file locked by another process retries this long.
constexpr int kBusyTimeoutMs = 5000;

// Runs one schema statement to completion. Fails with the error description.
Result<void> run_schema_statement(sqlite3* db, std::string_view sql) {
  auto statement = Statement::prepare(db, sql);
  if (!statement) return make_error(describe_database_error(db, SQLITE_ERROR));
  while (true) {
    auto row = statement->step();
    if (!row) return make_error(describe_database_error(db, SQLITE_ERROR));
    if (!*row) return {};
  }
}

}  // namespace

Result<Connection> open_database(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, kOpenFlags, nullptr);
  Connection connection(raw);  // SQLite hands out a handle even on failure; close it either way
  if (rc != SQLITE_OK) {
    std::string description = describe_database_error(raw, rc);
    if ((rc & 0xff) == SQLITE_CANTOPEN) description += ": " + path;
    return make_error(std::move(description));
  }

  sqlite3_extended_result_codes(raw, 1);
  const int timeout_rc = sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (timeout_rc != SQLITE_OK) return make_error(describe_database_error(raw, timeout_rc));

  // A file from a newer program is refused before anything is written to it.
  auto version = schema_version(raw);
  if (!version) return make_error(describe_database_error(raw, SQLITE_ERROR));
  if (*version > latest_schema_version()) return make_error(migrate(raw).error());

  for (std::string_view sql : kSchema) {
    auto created = run_schema_statement(raw, sql);
    if (!created) return make_error(created.error());
  }
  auto migrated = migrate(raw);
  if (!migrated) return make_error(migrated.error());
  return connection;
}

}  // namespace store
