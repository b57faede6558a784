// The page files of this build, generated from the page's build output by
// app/tools/embed_files (see app/CMakeLists.txt).
#pragma once

#include <span>
#include <string_view>

#include "core/embedded_files.h"

namespace core {

// The compressed files, "/index.html" first. Static constants.
std::span<const EmbeddedFile> page_file_entries();

// The CSP source form of each script file's SHA-256 digest.
std::span<const std::string_view> page_script_digests();

}  // namespace core
