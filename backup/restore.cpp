/*
 * Runs a restoration as a fixed sequence in which each step can fail before the books change. It
 * refuses the open database, creates a working file beside keep_as and prepares the candidate into
 * it. It then writes the current books to keep_as, and only after that replaces the open
 * database's pages and runs after_restore.
 */
#include "backup/restore.h"

#include "backup/after_restore.h"
#include "backup/books_files.h"
#include "backup/candidate.h"
#include "backup/online_copy.h"

namespace backup {

Result<void> restore_copy(store::DbConnection& db, const std::string& path, const std::filesystem::path& keep_as) {
  if (is_books_file(database_file(db), path)) {
    return make_error("Ce fichier est la base ouverte elle-même : choisissez une sauvegarde.");
  }
  auto work_file = WorkFile::create(keep_as.parent_path());
  if (!work_file) return make_error(work_file.error());
  auto candidate = prepare_candidate(path, work_file->path());
  if (!candidate) return make_error(candidate.error());

  if (auto kept = write_copy(db, keep_as.string()); !kept) {
    return make_error("La copie de sécurité des données actuelles n'a pas pu être écrite (" + kept.error() +
                      ") : la restauration est annulée, vos données sont inchangées.");
  }
  // Returned as it is, since replace_contents already gives a French text.
  if (auto replaced = replace_contents(db, candidate->get()); !replaced) return replaced;
  after_restore(db);
  return {};
}

}  // namespace backup
