// The commands' background work as shared state: tasks go to the
// application's worker pool, the same threads as the updater's work.
#pragma once

#include "bridge/background.h"
#include "shell/worker_pool.h"

namespace app {

class BackgroundHost final : public bridge::Background {
 public:
  // `workers` must outlive the host (both live until the process ends).
  explicit BackgroundHost(shell::WorkerPool& workers) : workers_(workers) {}
  void spawn(std::function<void()> task) override { workers_.submit(std::move(task)); }

 private:
  shell::WorkerPool& workers_;
};

}  // namespace app
