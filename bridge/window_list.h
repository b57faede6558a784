// The windows the bridge talks to, in the order they were added.
//
// Windows are added on the main thread before their pages load; core code
// may emit to all of them from any thread, so the list is guarded.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "shell/window.h"

namespace bridge {

class WindowList {
 public:
  // Adds `window` (once; adding it again changes nothing). The window must
  // outlive this list.
  void add(shell::Window& window);

  // A copy of the list, safe to walk while other threads add windows.
  std::vector<shell::Window*> snapshot() const;

  // The window labelled `label`, or nullptr.
  shell::Window* find(const std::string& label) const;

 private:
  mutable std::mutex mutex_;
  std::vector<shell::Window*> windows_;
};

}  // namespace bridge
