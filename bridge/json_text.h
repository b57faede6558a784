// Writing JSON values as text for scripts evaluated in the page.
#pragma once

#include <string>

#include "core/json.h"
#include "core/result.h"

namespace bridge {

// The compact JSON text of `value`. Fails with the writer's description when
// a string in it is not valid UTF-8 (only values made by core code can be).
Result<std::string> to_json_text(const Json& value);

// `text` as a JSON string literal (also a valid JavaScript string literal);
// invalid UTF-8 is replaced rather than refused, so this never fails.
std::string quoted(const std::string& text);

// Strips nlohmann's "[json.exception.<kind>.<n>] " prefix from a reader's
// message, leaving the description itself.
std::string reader_description(const char* what);

}  // namespace bridge
