#include "backup/daily_fold.h"

#include <string>

namespace backup {

namespace {

// The sums per day and account of the validated lines.
#define TAMAREL_FOLD_SUM(column)                                                                   \
  "(SELECT TOTAL(e." column ") FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee'" \
  " WHERE e.date = soldes_jour.date AND e.compte = soldes_jour.compte)"

// Only the rows that differ are written, and the missing ones added: a fold
// that is right is left untouched, so books whose fold only validation may
// write (its own guards) pass when their fold is right. A row whose lines
// are gone is set to zero, which adds nothing to any figure; no row is
// deleted.
constexpr const char* kRebuild =
    "BEGIN IMMEDIATE;"
    "UPDATE soldes_jour SET debit = " TAMAREL_FOLD_SUM("debit") ", credit = " TAMAREL_FOLD_SUM("credit")
    " WHERE debit <> " TAMAREL_FOLD_SUM("debit") " OR credit <> " TAMAREL_FOLD_SUM("credit") ";"
    "INSERT INTO soldes_jour (date, compte, debit, credit) "
    "SELECT e.date, e.compte, TOTAL(e.debit), TOTAL(e.credit) "
    "FROM pieces p JOIN ecritures e ON e.piece = p.cle "
    "WHERE p.etat = 'validee' "
    "AND NOT EXISTS (SELECT 1 FROM soldes_jour s WHERE s.date = e.date AND s.compte = e.compte) "
    "GROUP BY e.date, e.compte;"
    "COMMIT;";

#undef TAMAREL_FOLD_SUM

bool has_fold(sqlite3* db) {
  bool found = false;
  sqlite3_exec(
      db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'soldes_jour'",
      [](void* out, int, char**, char**) {
        *static_cast<bool*>(out) = true;
        return 0;
      },
      &found, nullptr);
  return found;
}

}  // namespace

Result<void> rebuild_daily_fold(sqlite3* db) {
  if (!has_fold(db)) return {};
  char* message = nullptr;
  if (sqlite3_exec(db, kRebuild, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string text = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return make_error(std::move(text));
}

}  // namespace backup
