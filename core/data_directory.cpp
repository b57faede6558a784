#include "core/data_directory.h"

namespace core {

std::optional<std::string> web_view_data_directory(
    std::string_view identifier, const std::function<const char*(const char*)>& env) {
  // Relative values are invalid by the XDG base-directory rules and ignored.
  const char* data_home = env("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') return std::string(data_home) + "/" + std::string(identifier);
  const char* home = env("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/" + std::string(identifier);
  return std::nullopt;
}

}  // namespace core
