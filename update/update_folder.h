// The folder an update is unpacked or written into, and its files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace update {

// The path that UTF-8 `text` names, and a path as UTF-8 text. The settings
// and the installer commands carry paths as UTF-8; on Windows a path made
// from a plain std::string reads it in the ANSI code page instead, so an
// accented user folder ("C:\Users\Élodie") would name another folder.
std::filesystem::path path_from_utf8(std::string_view text);
std::string utf8_from_path(const std::filesystem::path& path);

// `count` random letters and digits from the operating system's random source.
std::string random_alphanumeric(std::size_t count);

// Creates a new folder named ".tmp" + 6 random letters and digits inside
// `temp_folder` and returns its path. Fails with the input/output error.
Result<std::filesystem::path> make_update_folder(const std::filesystem::path& temp_folder);

// Writes `bytes` to a new file at `path` (an existing file is never
// overwritten). Fails with the input/output error.
Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace update
