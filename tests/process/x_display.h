// A private X server (Xvfb) for process tests, and the window-manager's part
// of closing a window: the WM_DELETE_WINDOW request.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace process_testing {

class Xvfb {
 public:
  // Starts Xvfb on a display number it picks itself (free at that moment).
  // Throws when Xvfb cannot start.
  Xvfb();
  ~Xvfb();  // stops the server
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& display() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Waits up to `limit` for a viewable top-level window titled `title`; true
// when one appeared.
bool wait_for_window(const std::string& display, const std::string& title, std::chrono::milliseconds limit);

// Asks the window titled `title` to close, the way a window manager does
// (WM_PROTOCOLS client message with WM_DELETE_WINDOW). False when no such
// window exists.
bool request_close(const std::string& display, const std::string& title);

// Focuses the window titled `title` and types Alt+`key` (a keysym name, "u")
// through the XTEST extension: a dialog button's mnemonic. False when no
// such window exists.
bool press_alt_key(const std::string& display, const std::string& title, const char* key);

}  // namespace process_testing
