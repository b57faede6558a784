#include "shell/worker_pool.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace shell {

WorkerPool::WorkerPool(std::size_t threads)
    : thread_count_(threads ? threads : std::max(2u, std::thread::hardware_concurrency())) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (threads_.empty()) start_locked();
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

bool WorkerPool::started() const {
  std::lock_guard lock(mutex_);
  return !threads_.empty();
}

void WorkerPool::start_locked() {
  for (std::size_t i = 0; i < thread_count_; ++i) threads_.emplace_back([this] { work(); });
}

// Worker thread: takes tasks until the pool stops and the queue is empty.
void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // A failing background task must not take the process down with it, but
    // it must not vanish unseen either: the tasks report their own failures
    // (the updater as an "ERROR" status), and whatever escapes still leaves
    // a line on standard error.
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "worker: a background task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "worker: a background task failed\n");
    }
  }
}

}  // namespace shell
