// The folder an update is unpacked or written into, and its files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace update {

// `count` random letters and digits from the operating system's random source.
std::string random_alphanumeric(std::size_t count);

// Creates a new folder named ".tmp" + 6 random letters and digits inside
// `temp_folder` and returns its path. Fails with the input/output error.
Result<std::filesystem::path> make_update_folder(const std::filesystem::path& temp_folder);

// Writes `bytes` to a new file at `path` (an existing file is never
// overwritten). Fails with the input/output error.
Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace update
