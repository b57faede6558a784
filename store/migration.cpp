#include "store/migration.h"

#include <string>

#include "store/statement.h"

namespace store {

namespace {

// Runs `sql` (any number of statements). Fails with SQLite's message.
Result<void> exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  // On failure sqlite3_exec may allocate `message`; it is copied before sqlite3_free, and
  // sqlite3_errmsg is used when none was given.
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  std::string text = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return make_error(std::move(text));
}

// One step: inside its transaction the version is read again, so a step
// another program ran meanwhile is skipped.
Result<void> run_step(sqlite3* db, const Migration& step) {
  // IMMEDIATE takes the write lock at once, so the version read next cannot change before this
  // step commits.
  if (auto begun = exec(db, "BEGIN IMMEDIATE"); !begun) return begun;
  auto version = schema_version(db);
  Result<void> outcome;
  if (!version) {
    outcome = make_error(version.error());
  } else if (*version < step.version) {
    outcome = exec(db, std::string(step.sql));
    if (outcome) outcome = exec(db, "PRAGMA user_version = " + std::to_string(step.version));
  }
  if (!outcome) {
    (void)exec(db, "ROLLBACK");
    return make_error(std::string(step.name) + ": " + outcome.error());
  }
  return exec(db, "COMMIT");
}

}  // namespace

int latest_schema_version() {
  const auto steps = migrations();
  return steps.empty() ? 0 : steps.back().version;
}

Result<int> schema_version(sqlite3* db) {
  auto statement = Statement::prepare(db, "PRAGMA user_version");
  if (!statement) return make_error(statement.error());
  auto row = statement->step();
  if (!row) return make_error(row.error());
  // No row reads as version 0.
  return *row ? sqlite3_column_int(statement->get(), 0) : 0;
}

Result<void> migrate(sqlite3* db) {
  auto version = schema_version(db);
  if (!version) return make_error(version.error());
  if (*version > latest_schema_version()) {
    return make_error("ce fichier a été écrit par une version plus récente de Tamarel (schéma " +
                      std::to_string(*version) + ", cette version connaît le schéma " +
                      std::to_string(latest_schema_version()) +
                      ") ; il n'a pas été modifié : ouvrez-le avec la version qui l'a écrit ou une plus récente.");
  }
  for (const Migration& step : migrations()) {
    // E.g. a file at version 2 with steps 1 to 4 runs 3 then 4; the first failing step stops the
    // loop.
    if (step.version <= *version) continue;
    if (auto ran = run_step(db, step); !ran) return ran;
  }
  return {};
}

}  // namespace store
