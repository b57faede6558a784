#include "bridge/serial_worker.h"

#include <cstdio>
#include <exception>

namespace bridge {

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SerialWorker::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
  }
  wake_.notify_one();
}

// Worker thread: takes the tasks in order until the worker stops and the
// queue is empty.
void SerialWorker::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // A command that throws must not take the window down with it; its
    // call still answers (an unanswered call answers with an error when its
    // task is dropped: see bridge/reply.h).
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bridge: a command failed on the books' worker: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "bridge: a command failed on the books' worker\n");
    }
  }
}

}  // namespace bridge
