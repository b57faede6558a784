// Telling a Tamarel database in good health from a damaged or foreign file,
// before anything replaces the books with it.
#pragma once

#include <sqlite3.h>

#include <string>

#include "core/result.h"
#include "store/database.h"

namespace backup {

// Shown when a file is not a Tamarel database (no SQLite file at all, or one
// without the three tables exactly as this program creates them).
inline constexpr const char* kForeignFile =
    "Ce fichier n'est pas une sauvegarde Tamarel : la restauration est annulée, vos données sont inchangées.";
// Shown when a Tamarel database fails SQLite's integrity check.
inline constexpr const char* kDamagedFile =
    "Cette sauvegarde est endommagée (contrôle d'intégrité en échec) : la restauration est annulée, vos données "
    "sont inchangées.";

// Opens `path` read-only, without creating it. Fails with kForeignFile when
// it cannot be opened at all.
Result<store::Connection> open_candidate(const std::string& path);

// Checks `candidate`: the tables articles, achats and ecritures exist with
// exactly the CREATE TABLE texts this program writes (other tables, such as
// those later versions add, are allowed) and PRAGMA integrity_check answers
// "ok". Fails with kForeignFile or kDamagedFile.
Result<void> check_tamarel_database(sqlite3* candidate);

}  // namespace backup
