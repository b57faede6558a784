#include "backup/restore.h"

#include "backup/database_check.h"
#include "backup/online_copy.h"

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

  std::filesystem::create_directories(keep_as.parent_path(), error);
  if (auto kept = write_copy(db, keep_as.string()); !kept) {
    return make_error("La copie de sécurité des données actuelles n'a pas pu être écrite (" + kept.error() +
                      ") : la restauration est annulée, vos données sont inchangées.");
  }
  auto replaced = replace_contents(db, candidate->get());
  sqlite3_exec(candidate->get(), "COMMIT", nullptr, nullptr, nullptr);
  return replaced;
}

}  // namespace backup
