#include "shell/gtk/script_queue.h"

namespace shell::gtk {

void ScriptQueue::push(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (!scheduled_) {
    scheduled_ = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, &ScriptQueue::drain, this, nullptr);
  }
}

// Main thread: runs the tasks queued so far, in order. Tasks queued while
// they run schedule the next drain, so they come after this batch.
gboolean ScriptQueue::drain(gpointer self) {
  auto* queue = static_cast<ScriptQueue*>(self);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(queue->mutex_);
    batch.swap(queue->tasks_);
    queue->scheduled_ = false;
  }
  for (auto& task : batch) task();
  return G_SOURCE_REMOVE;
}

}  // namespace shell::gtk
