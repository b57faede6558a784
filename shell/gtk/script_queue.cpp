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

// Main thread: runs the tasks queued so far, in order, taking them from the
// front of the queue one at a time. A task may run a nested main loop (a
// modal question box); a drain started inside it then takes the tasks that
// follow from the same queue, so nothing queued later can overtake them.
// Tasks queued while the drain runs schedule the next drain and wait for it,
// so a task that keeps queueing work cannot hold the loop.
gboolean ScriptQueue::drain(gpointer self) {
  auto* queue = static_cast<ScriptQueue*>(self);
  std::size_t batch = 0;
  {
    std::lock_guard lock(queue->mutex_);
    batch = queue->tasks_.size();
    queue->scheduled_ = false;
  }
  for (; batch > 0; --batch) {
    std::function<void()> task;
    {
      std::lock_guard lock(queue->mutex_);
      if (queue->tasks_.empty()) break;  // a nested drain ran them
      task = std::move(queue->tasks_.front());
      queue->tasks_.pop_front();
    }
    task();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace shell::gtk
