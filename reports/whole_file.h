// A file that appears whole or not at all.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "core/result.h"

namespace reports {

// Writes the file at `path` through `fill`, which gets an open stream and
// answers false when it could not write everything. The bytes go to a fresh
// hidden file in `path`'s folder (readable by the user alone), which is
// synced and renamed over `path` only once complete; on any failure it is
// removed, and a file already at `path` stays as it was. Fails with
// "Impossible d'écrire le fichier <path>."
Result<void> write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& fill);

}  // namespace reports
