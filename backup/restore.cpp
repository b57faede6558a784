#include "backup/restore.h"

#include "backup/database_check.h"
#include "backup/online_copy.h"
#include "store/migration.h"

namespace backup {

namespace {

// Starts a read transaction on `db` that lasts until "COMMIT": the file's
// contents stay as they were checked until the copy is done.
bool begin_read(sqlite3* db) {
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

Result<void> restore_copy(store::DbConnection& db, const std::string& path, const std::filesystem::path& keep_as) {
  const std::string open_file = database_file(db);
  std::error_code error;
  if (!open_file.empty() && std::filesystem::equivalent(open_file, path, error)) {
    return make_error("Ce fichier est la base ouverte elle-même : choisissez une sauvegarde.");
  }
  auto candidate = open_candidate(path);
  if (!candidate) return make_error(candidate.error());
  if (!begin_read(candidate->get())) {
    auto checked = check_tamarel_database(candidate->get());  // names the cause
    return make_error(checked ? kForeignFile : checked.error());
  }
  if (auto checked = check_tamarel_database(candidate->get()); !checked) return checked;
  // A copy made by a newer version would come back with a schema this
  // program cannot keep: refuse it before anything changes.
  auto version = store::schema_version(candidate->get());
  if (!version) return make_error(kDamagedFile);
  if (*version > store::latest_schema_version()) {
    return make_error("Cette sauvegarde a été faite par une version plus récente de Tamarel : mettez le programme à "
                      "jour avant de la restaurer. Vos données sont inchangées.");
  }

  std::filesystem::create_directories(keep_as.parent_path(), error);
  if (auto kept = write_copy(db, keep_as.string()); !kept) {
    return make_error("La copie de sécurité des données actuelles n'a pas pu être écrite (" + kept.error() +
                      ") : la restauration est annulée, vos données sont inchangées.");
  }
  auto replaced = replace_contents(db, candidate->get());
  sqlite3_exec(candidate->get(), "COMMIT", nullptr, nullptr, nullptr);
  if (!replaced) return replaced;
  // A copy from an earlier version gets the steps it lacks, as at start-up.
  auto lock = db.lock();
  if (auto migrated = store::migrate(lock.get()); !migrated) {
    return make_error("La sauvegarde a été restaurée mais n'a pas pu être mise à niveau (" + migrated.error() +
                      ") : redémarrez Tamarel.");
  }
  return {};
}

}  // namespace backup
