// Which event names and window labels the event channel accepts.
//
// Names and labels end up inside scripts evaluated in the page and as keys of
// the page's listener table, so only letters and digits of any script and
// "-", "/", ":" and "_" are let through. The empty text passes.
#pragma once

#include <string_view>

#include "core/result.h"

namespace bridge {

inline constexpr const char* kInvalidEventName =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
inline constexpr const char* kInvalidWindowLabel =
    "Window label must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// True when `text` is valid UTF-8 made only of characters that Unicode
// classes as alphabetic or numeric, and "-", "/", ":", "_".
bool is_valid_event_text(std::string_view text);

// The checks with their error texts.
Result<void> check_event_name(std::string_view name);
Result<void> check_window_label(std::string_view label);

}  // namespace bridge
