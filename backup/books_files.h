// The files that make up the open books: the database and its companions.
// No export, copy or restoration may write over any of them.
#pragma once

#include <string>

namespace backup {

// True when `target` is `database_file` or one of its companions
// ("-journal", "-wal", "-shm"): the same file (device and inode, symbolic
// links followed) where both exist, the same resolved path otherwise. False
// for an empty `database_file` (a database in memory).
bool is_books_file(const std::string& database_file, const std::string& target);

// Shown when an export's chosen file is one of the books' files.
inline constexpr const char* kExportOverBooks =
    "Ce fichier fait partie de la base de données ouverte : l'export ne peut pas le remplacer. Choisissez un autre "
    "fichier ; rien n'a été écrit.";

}  // namespace backup
