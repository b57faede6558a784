/*
 * Writes JSON values as text for page scripts: strict writing reports invalid UTF-8 as an error,
 * quoting replaces it instead, and reader messages lose their bracketed exception tag.
 */
#include "bridge/json_text.h"

#include <string_view>

namespace bridge {

Result<std::string> to_json_text(const Json& value) {
  try {
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const Json::exception& e) {
    return make_error(reader_description(e.what()));
  }
}

std::string quoted(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string reader_description(const char* what) {
  std::string_view text(what);
  if (text.starts_with("[json.exception.")) {
    const auto end = text.find("] ");
    // Dropping end + 2 characters removes the bracketed tag together with the single space after
    // it.
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace bridge
