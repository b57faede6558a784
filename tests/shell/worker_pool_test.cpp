// The worker pool: threads only on first use, every task runs, a throwing
// task leaves the pool serving.
#include "shell/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

namespace shell {
namespace {

TEST(WorkerPool, StartsItsThreadsOnFirstUse) {
  WorkerPool pool(2);
  EXPECT_FALSE(pool.started());
  std::promise<void> ran;
  pool.submit([&] { ran.set_value(); });
  ran.get_future().wait();
  EXPECT_TRUE(pool.started());
}

TEST(WorkerPool, RunsEveryTaskOnAnotherThreadEvenAfterOneThrows) {
  std::atomic<int> done{0};
  std::atomic<bool> on_caller{false};
  const auto caller = std::this_thread::get_id();
  {
    WorkerPool pool(3);
    pool.submit([] { throw std::runtime_error("a failing check"); });
    for (int i = 0; i < 100; ++i) {
      pool.submit([&] {
        if (std::this_thread::get_id() == caller) on_caller = true;
        ++done;
      });
    }
  }  // the destructor finishes the queue
  EXPECT_EQ(done, 100);
  EXPECT_FALSE(on_caller);
}

TEST(WorkerPool, OneWorkerRunsTasksInSubmissionOrder) {
  std::vector<int> order;
  {
    WorkerPool pool(1);
    for (int i = 0; i < 50; ++i) pool.submit([&order, i] { order.push_back(i); });
  }
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
}  // namespace shell
