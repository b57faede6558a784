// Putting a saved copy back in place of the open books.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"
#include "store/database.h"

namespace backup {

// Replaces the open database's contents with the copy at `path`, in order:
// the copy is read into a working file in `keep_as`'s folder and made ready
// there (prepare_candidate: checked, upgraded, checked again, its fold
// rebuilt), the current books are written to `keep_as` (a copy of what is
// replaced), then the working copy's pages replace the open database's in
// one transaction, through the connection every command uses (no
// reopening), and after_restore runs. What was checked is what is put in
// place: the chosen file is read once. Refuses the open database and its
// companion files. Fails with a French text at the first failed step; the
// books are then unchanged (and nothing is left in the folder but `keep_as`
// when the copy of the current books was made).
Result<void> restore_copy(store::DbConnection& db, const std::string& path, const std::filesystem::path& keep_as);

}  // namespace backup
