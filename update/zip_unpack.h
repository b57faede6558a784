// Unpacking a ZIP update package into its update folder.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace update {

// Unpacks every entry of the archive in `bytes` under `folder`. Before
// anything is written, every entry is checked: an absolute path, a drive
// letter, a ".." component or a symbolic link would let the archive write
// outside the folder, so such an archive is refused whole. Fails with the ZIP
// reader's text ("invalid Zip archive: ..." for a refused entry, libzip's own
// text otherwise) or with the input/output error.
Result<void> unpack_zip(std::string_view bytes, const std::filesystem::path& folder);

}  // namespace update
