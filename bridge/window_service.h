// The "Window" service's operations: read-only queries of a window's state.
// Every operation that would change a window is refused by our settings.
#pragma once

#include <optional>
#include <string>

#include "core/json.h"
#include "shell/window.h"

namespace bridge {

// The answer to the query `op` on `state` (see services.h for the list), or
// nothing when `op` is not a query.
std::optional<Json> window_query(const shell::WindowState& state, const std::string& op);

// The permission key ("window > set-title") of a window operation that our
// settings refuse, or nothing when `op` is not one.
std::optional<std::string> refused_window_operation(const std::string& op);

}  // namespace bridge
