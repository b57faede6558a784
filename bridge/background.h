// Work a command hands off the main thread: copying, checking or writing a
// file of any size. The application runs it on its worker pool (the one the
// updater uses); the command answers through its Reply, from the worker.
#pragma once

#include <functional>

namespace bridge {

class Background {
 public:
  virtual ~Background() = default;
  // Any thread. Queues `task` to run on a worker thread and returns at once.
  virtual void spawn(std::function<void()> task) = 0;
};

}  // namespace bridge
