// Putting a saved copy back in place of the open books.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"
#include "store/database.h"

namespace backup {

// Replaces the open database's contents with the copy at `path`, in order:
// the copy is opened read-only and checked (check_tamarel_database), the
// current books are written to `keep_as` (a copy of what is replaced), then
// the copy's pages replace the open database's in one transaction, through
// the connection every command uses (no reopening). The copy is read in one
// read transaction from check to end, so what was checked is what is put in
// place. Fails with a French text at the first failed step; the books are
// then unchanged.
Result<void> restore_copy(store::DbConnection& db, const std::string& path, const std::filesystem::path& keep_as);

}  // namespace backup
