// Numbered schema migrations.
//
// The file's schema version is SQLite's `PRAGMA user_version`: 0 for a file
// that only has the three original tables, N once step N has run. Each step
// is a file of SQL, store/migrations/NNNN_name.sql, compiled into the
// program as data (see store/CMakeLists.txt); adding a step is adding the
// next numbered file. Steps never change once released.
#pragma once

#include <sqlite3.h>

#include <span>
#include <string_view>

#include "core/result.h"

namespace store {

struct Migration {
  int version;            // 1, 2, ...: the file's number
  std::string_view name;  // the file's name without ".sql"
  std::string_view sql;   // one or more statements
};

// Every step, in order (generated from store/migrations/).
std::span<const Migration> migrations();

// The version a file has once every step has run.
int latest_schema_version();

// The file's schema version. Fails with SQLite's message.
Result<int> schema_version(sqlite3* db);

// Runs, in order, every step above the file's version, each in one
// IMMEDIATE transaction that also sets the new version, so a failed step
// leaves the file at the previous version and two programs opening one file
// never run a step twice. Fails with "<step>: <SQLite's message>".
// A file whose version is above latest_schema_version() is refused (and left
// untouched) with a French sentence naming both versions.
Result<void> migrate(sqlite3* db);

}  // namespace store
