#include "backup/daily_fold.h"

#include <string>

namespace backup {

namespace {

// The same sums as the step that created the table.
constexpr const char* kRebuild =
    "BEGIN IMMEDIATE;"
    "DELETE FROM soldes_jour;"
    "INSERT INTO soldes_jour (date, compte, debit, credit) "
    "SELECT e.date, e.compte, TOTAL(e.debit), TOTAL(e.credit) "
    "FROM pieces p JOIN ecritures e ON e.piece = p.cle "
    "WHERE p.etat = 'validee' "
    "GROUP BY e.date, e.compte;"
    "COMMIT;";

}  // namespace

Result<void> rebuild_daily_fold(sqlite3* db) {
  char* message = nullptr;
  if (sqlite3_exec(db, kRebuild, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string text = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return make_error(std::move(text));
}

}  // namespace backup
