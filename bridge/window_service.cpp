/*
 * Answers the window service for the page. window_query maps each read-only operation name onto a
 * field of a shell::WindowState, converted to JSON. refused_window_operation turns the name of a
 * window-changing operation into its permission key. The two are separate lookups: a name in
 * neither list gets nothing from both, and the caller decides what follows.
 */
#include "bridge/window_service.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace bridge {

namespace {

Json size_json(const shell::Size& size) { return Json{{"width", size.width}, {"height", size.height}}; }

Json position_json(const shell::Position& position) { return Json{{"x", position.x}, {"y", position.y}}; }

// Monitor objects reuse the same position and size shapes, so the page reads x/y and width/height
// the same way everywhere.
Json monitor_json(const shell::Monitor& monitor) {
  return Json{{"name", monitor.name},
              {"position", position_json(monitor.position)},
              {"size", size_json(monitor.size)},
              {"scaleFactor", monitor.scale_factor}};
}

// The operations that change a window; none is permitted.
constexpr std::array<std::string_view, 25> kRefused = {
    "create",        "close",           "destroy",       "setTitle",       "setSize",
    "setMinSize",    "setMaxSize",      "setPosition",   "center",         "show",
    "hide",          "setFocus",        "maximize",      "unmaximize",     "toggleMaximize",
    "minimize",      "unminimize",      "setFullscreen", "setDecorations", "setResizable",
    "setAlwaysOnTop", "setSkipTaskbar", "setIcon",       "startDragging",  "print"};

// "setAlwaysOnTop" -> "set-always-on-top".
std::string kebab_case(std::string_view name) {
  // Each upper-case letter becomes a hyphen plus its lower-case form, so "setSize" gives
  // "set-size". A name starting with a capital would gain a leading hyphen.
  std::string out;
  for (const char c : name) {
    if (std::isupper(static_cast<unsigned char>(c))) {
      out += '-';
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<Json> window_query(const shell::WindowState& state, const std::string& op) {
  if (op == "title") return Json(state.title);
  if (op == "innerSize") return size_json(state.inner_size);
  if (op == "outerSize") return size_json(state.outer_size);
  if (op == "innerPosition") return position_json(state.inner_position);
  if (op == "outerPosition") return position_json(state.outer_position);
  if (op == "scaleFactor") return Json(state.scale_factor);
  if (op == "isFullscreen") return Json(state.fullscreen);
  if (op == "isMaximized") return Json(state.maximized);
  if (op == "isMinimized") return Json(state.minimized);
  if (op == "isVisible") return Json(state.visible);
  if (op == "isFocused") return Json(state.focused);
  if (op == "isDecorated") return Json(state.decorated);
  if (op == "isResizable") return Json(state.resizable);
  if (op == "isMaximizable") return Json(state.maximizable);
  if (op == "isMinimizable") return Json(state.minimizable);
  if (op == "isClosable") return Json(state.closable);
  if (op == "theme") return Json(state.theme);
  // currentMonitor answers JSON null when the state has no current monitor, rather than nothing,
  // so the query still counts as known.
  if (op == "currentMonitor") return state.current_monitor ? monitor_json(*state.current_monitor) : Json(nullptr);
  // availableMonitors always answers an array, empty when state.monitors is.
  if (op == "availableMonitors") {
    Json monitors = Json::array();
    for (const auto& monitor : state.monitors) monitors.push_back(monitor_json(monitor));
    return monitors;
  }
  return std::nullopt;
}

std::optional<std::string> refused_window_operation(const std::string& op) {
  // Matching is exact and case-sensitive, so "SetTitle" is not refused here. A match such as
  // "toggleMaximize" gives "window > toggle-maximize".
  if (std::find(kRefused.begin(), kRefused.end(), op) == kRefused.end()) return std::nullopt;
  return "window > " + kebab_case(op);
}

}  // namespace bridge
