/*
 * Implements WindowList's mutex-guarded pointer list: every member locks the same mutex, add
 * ignores a window already present, and find returns the first window whose label matches.
 */
#include "bridge/window_list.h"

#include <algorithm>

namespace bridge {

void WindowList::add(shell::Window& window) {
  std::lock_guard lock(mutex_);
  if (std::find(windows_.begin(), windows_.end(), &window) == windows_.end()) windows_.push_back(&window);
}

std::vector<shell::Window*> WindowList::snapshot() const {
  std::lock_guard lock(mutex_);
  return windows_;
}

shell::Window* WindowList::find(const std::string& label) const {
  std::lock_guard lock(mutex_);
  for (shell::Window* window : windows_) {
    if (window->label() == label) return window;
  }
  return nullptr;
}

}  // namespace bridge
