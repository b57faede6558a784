#include "backup/daily_fold.h"

#include <string>

namespace backup {

namespace {

// The same sums as the step that created the table, written as the fold's
// own guards allow: each row set to the sum of its day and account (a row
// whose lines are gone holds zero, which adds nothing to any figure), then
// the missing days and accounts added. No row is deleted.
constexpr const char* kRebuild =
    "BEGIN IMMEDIATE;"
    "UPDATE soldes_jour SET"
    " debit = (SELECT TOTAL(e.debit) FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee'"
    "          WHERE e.date = soldes_jour.date AND e.compte = soldes_jour.compte),"
    " credit = (SELECT TOTAL(e.credit) FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee'"
    "           WHERE e.date = soldes_jour.date AND e.compte = soldes_jour.compte);"
    "INSERT INTO soldes_jour (date, compte, debit, credit) "
    "SELECT e.date, e.compte, TOTAL(e.debit), TOTAL(e.credit) "
    "FROM pieces p JOIN ecritures e ON e.piece = p.cle "
    "WHERE p.etat = 'validee' "
    "AND NOT EXISTS (SELECT 1 FROM soldes_jour s WHERE s.date = e.date AND s.compte = e.compte) "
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
