// The window as the rest of the program sees it.
//
// bridge/, store/ and update/ never include a GTK or WebKit header: they reach
// a window through this interface only, so tests drive them with a double.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace shell {

struct Size {
  int width = 0;
  int height = 0;
};

struct Position {
  int x = 0;
  int y = 0;
};

struct Monitor {
  std::string name;
  Position position;
  Size size;
  double scale_factor = 1.0;
};

// What the "Window" page service may report about a window (read-only).
struct WindowState {
  std::string title;
  Size inner_size;  // logical pixels
  Size outer_size;
  Position inner_position;
  Position outer_position;
  double scale_factor = 1.0;
  bool fullscreen = false;
  bool maximized = false;
  bool minimized = false;
  bool visible = true;
  bool focused = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string theme;  // "light" or "dark"
  std::optional<Monitor> current_monitor;
  std::vector<Monitor> monitors;
};

class Window {
 public:
  virtual ~Window() = default;

  // The name by which events and queries address the window ("main").
  virtual const std::string& label() const = 0;

  // Address of the page the web view shows now (after the last committed
  // navigation). Main thread only.
  virtual std::string url() const = 0;

  // Hands a script to the web view for evaluation in the top frame's page.
  // Callable from any thread; scripts handed over by one thread run in the
  // order they were handed over. Fails when the web view is gone.
  virtual Result<void> evaluate_script(std::string script) = 0;

  // The window's current state. Main thread only.
  virtual WindowState state() const = 0;
};

}  // namespace shell
