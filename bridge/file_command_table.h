// The commands that go through a native file dialog: saving and restoring
// the books, exporting a list as CSV. Each answers later (the dialog does not
// block the main thread), with the chosen path, or null when the user
// cancelled, or a French error text.
#pragma once

#include "bridge/command_table.h"
#include "exports/list_export.h"

namespace bridge {

template <>
struct FromJson<exports::ListName> {
  static Result<exports::ListName> read(const Json& value) {
    if (!value.is_string()) return make_error("invalid type: " + std::string(value.type_name()) + ", expected a string");
    return exports::list_name(value.get<std::string>());
  }
};

// Adds to `table`, each taking the shared store::DbConnection and
// shell::FileDialogs; the three with a dialog do their work on the shared
// bridge::Background and answer from there:
//   sauvegarder_base   save dialog (tamarel-AAAA-MM-JJ.db), then an online
//                      copy of the open database → path | null
//   restaurer_base     open dialog, then restore_copy with the current books
//                      kept in sauvegardes/ → path | null
//   lister_sauvegardes the copies in sauvegardes/ → [{nom, taille}], newest
//                      first
//   exporter_liste     key `liste` ("articles" | "achats" | "ecritures"): save
//                      dialog, then the list's CSV → path | null; the open
//                      database and its companions are refused as targets
void add_file_commands(CommandTable& table);

// The same four names when the books live on a shared server: the copies
// and exports of this workstation concern the local file only, so each
// answers kServerBackupsApply, without any dialog.
void add_shared_file_commands(CommandTable& table);

inline constexpr const char* kServerBackupsApply =
    "La base partagée est sauvegardée sur le serveur ; les sauvegardes, restaurations et exports de fichier "
    "de ce poste ne concernent que le fichier local. Pour une copie des données partagées, adressez-vous à la "
    "personne qui gère le serveur.";

}  // namespace bridge
