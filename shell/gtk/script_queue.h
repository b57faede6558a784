// The one FIFO through which work reaches the main thread: scripts to
// evaluate in a page and tasks handed over by workers.
//
// Mixing g_idle_add and g_main_context_invoke reorders work, so everything
// goes through this queue and one idle callback drains it in order.
#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>

namespace shell::gtk {

class ScriptQueue {
 public:
  ScriptQueue() = default;
  ScriptQueue(const ScriptQueue&) = delete;
  ScriptQueue& operator=(const ScriptQueue&) = delete;

  // Queues `task` to run on the main thread after every task queued before
  // it. Any thread. The queue must outlive the main loop (the platform owns it
  // for the life of the process).
  void push(std::function<void()> task);

 private:
  static gboolean drain(gpointer self);

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
};

}  // namespace shell::gtk
