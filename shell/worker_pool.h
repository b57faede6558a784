// A pool of worker threads for background tasks (update checks and
// installations). Platform-neutral: plain std::thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace shell {

class WorkerPool {
 public:
  // No thread starts here: the threads are created on the first submit, so a
  // run that never needs them never has them. `threads` 0 means one per core.
  explicit WorkerPool(std::size_t threads = 0);
  ~WorkerPool();  // finishes the queued tasks, then joins the threads
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `task` to run on one of the workers. Any thread. Tasks start in
  // the order they were submitted; an exception escaping a task is written to
  // standard error and dropped there so the worker keeps serving.
  void submit(std::function<void()> task);

  // True once the threads exist (after the first submit).
  bool started() const;

 private:
  void start_locked();
  void work();

  std::size_t thread_count_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace shell
