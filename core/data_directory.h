// Where the web view keeps its per-user data (local storage, cache, cookies).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The user's data folder joined with `identifier`: $XDG_DATA_HOME when it is
// an absolute path, else $HOME/.local/share. Nothing when neither is known;
// the web view then uses its own default location. `env` reads a variable
// (getenv in the program, a table in tests).
std::optional<std::string> web_view_data_directory(
    std::string_view identifier, const std::function<const char*(const char*)>& env);

}  // namespace core
