#include "bridge/file_command_table.h"

#include "backup/backup_folder.h"
#include "backup/books_files.h"
#include "backup/online_copy.h"
#include "backup/restore.h"
#include "bridge/background.h"
#include "shell/file_dialog.h"
#include "store/database.h"
#include "store/open_books.h"

namespace bridge {

namespace {

using store::DbConnection;
using shell::FileDialogs;

const shell::FileFilter kDatabaseFiles{"Base Tamarel (*.db)", {"*.db"}};
const shell::FileFilter kAllFiles{"Tous les fichiers", {"*"}};
const shell::FileFilter kCsvFiles{"Fichier CSV (*.csv)", {"*.csv"}};

// The answer for a finished step: the path written, or the step's error.
Result<Json> path_or_error(const Result<void>& done, const std::string& path) {
  if (!done) return make_error(done.error());
  return Json(path);
}

// The commands below run on the books' worker and the dialogs' answers on
// the main thread; the copies, checks and files they start run on a worker
// of the pool (Background), which answers through the Reply. Whatever reads
// or writes the books holds the connection's lock (DbConnection::lock), so
// it never overlaps a domain command on the books' worker.

Result<void> save_database(DbConnection& db, FileDialogs& dialogs, Background& background, Reply reply) {
  shell::FileDialog dialog{"Sauvegarder la base de données", backup::dated_copy_name(backup::local_date()),
                           {kDatabaseFiles}};
  dialogs.choose_file_to_save(dialog, [&db, &background, reply](std::optional<std::string> path) {
    // Main thread: the user chose a file or cancelled.
    if (!path) return reply(Json(nullptr));
    background.spawn([&db, reply, path = *path] {
      // Worker thread.
      reply(path_or_error(backup::write_copy(db, path), path));
    });
  });
  return {};
}

Result<void> restore_database(DbConnection& db, FileDialogs& dialogs, Background& background, Reply reply) {
  shell::FileDialog dialog{"Restaurer une sauvegarde", "", {kDatabaseFiles, kAllFiles}};
  dialogs.choose_file_to_open(dialog, [&db, &background, reply](std::optional<std::string> path) {
    // Main thread: the user chose a file or cancelled.
    if (!path) return reply(Json(nullptr));
    background.spawn([&db, reply, path = *path] {
      // Worker thread.
      const auto keep_as = backup::backup_folder(backup::database_file(db)) /
                           backup::pre_restore_copy_name(backup::local_date(), backup::local_time_of_day());
      reply(path_or_error(backup::restore_copy(db, path, keep_as), path));
    });
  });
  return {};
}

Result<Json> list_backups(DbConnection& db) {
  Json copies = Json::array();
  for (const backup::CopyFile& copy : backup::list_copies(backup::backup_folder(backup::database_file(db)))) {
    copies.push_back({{"nom", copy.name}, {"taille", copy.size}});
  }
  return copies;
}

Result<void> export_list(DbConnection& db, FileDialogs& dialogs, Background& background, const exports::ListName& list,
                         Reply reply) {
  shell::FileDialog dialog{exports::dialog_title(list), exports::suggested_file_name(list, backup::local_date()),
                           {kCsvFiles}};
  dialogs.choose_file_to_save(dialog, [&db, &background, list, reply](std::optional<std::string> path) {
    // Main thread: the user chose a file or cancelled.
    if (!path) return reply(Json(nullptr));
    background.spawn([&db, list, reply, path = *path] {
      // Worker thread.
      if (backup::is_books_file(backup::database_file(db), path)) return reply(make_error(backup::kExportOverBooks));
      auto document =
          store::with_file_session(db, [list](store::Session& session) { return exports::list_csv(session, list); });
      if (!document) return reply(make_error(document.error()));
      reply(path_or_error(exports::write_file(path, *document), path));
    });
  });
  return {};
}

}  // namespace

void add_file_commands(CommandTable& table) {
  table.add_function("sauvegarder_base", &save_database, State<DbConnection>{}, State<FileDialogs>{},
                     State<Background>{}, Later{});
  table.add_function("restaurer_base", &restore_database, State<DbConnection>{}, State<FileDialogs>{},
                     State<Background>{}, Later{});
  table.add_function("lister_sauvegardes", &list_backups, State<DbConnection>{});
  table.add_function("exporter_liste", &export_list, State<DbConnection>{}, State<FileDialogs>{},
                     State<Background>{}, Arg<exports::ListName>{"liste"}, Later{});
}

void add_shared_file_commands(CommandTable& table) {
  for (const char* name : {"sauvegarder_base", "restaurer_base", "lister_sauvegardes", "exporter_liste"}) {
    table.add(name, [](const CommandCall&) -> Result<Json> { return make_error(kServerBackupsApply); });
  }
}

}  // namespace bridge
