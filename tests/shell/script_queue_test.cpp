// The main-thread queue: work handed over by many threads runs on the thread
// that drives the GLib loop, each thread's items in the order it pushed them.
#include "shell/gtk/script_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace shell::gtk {
namespace {

TEST(ScriptQueue, KeepsEachThreadsOrderAndRunsOnTheLoopThread) {
  constexpr int kThreads = 4, kItems = 500;
  ScriptQueue queue;
  std::map<int, std::vector<int>> seen;  // touched by the loop thread only
  int total = 0;
  bool off_loop = false;
  const auto loop_thread = std::this_thread::get_id();

  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < kItems; ++i) {
        queue.push([&, t, i] {
          off_loop = off_loop || std::this_thread::get_id() != loop_thread;
          seen[t].push_back(i);
          ++total;
        });
      }
    });
  }
  while (total < kThreads * kItems) g_main_context_iteration(nullptr, TRUE);
  for (auto& p : producers) p.join();

  EXPECT_FALSE(off_loop);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

TEST(ScriptQueue, WorkQueuedByATaskRunsAfterTheCurrentBatch) {
  ScriptQueue queue;
  std::vector<std::string> order;
  queue.push([&] {
    order.push_back("a");
    queue.push([&] { order.push_back("c"); });
  });
  queue.push([&] { order.push_back("b"); });
  while (order.size() < 3) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

// A task that runs a nested main loop (a modal question box does) must not
// let a worker's later work overtake its earlier work still in the batch.
TEST(ScriptQueue, KeepsEachThreadsOrderWhenATaskRunsANestedLoop) {
  ScriptQueue queue;
  std::vector<std::string> order;  // touched by the loop thread only
  std::promise<void> box_open, first_queued;
  bool box_closed = false;
  queue.push([&] {  // the question box
    box_open.set_value();
    const gint64 deadline = g_get_monotonic_time() + G_USEC_PER_SEC;
    while (order.size() < 2 && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
    box_closed = true;
  });
  std::thread worker([&] {
    queue.push([&] { order.push_back("first"); });
    first_queued.set_value();
    box_open.get_future().wait();
    queue.push([&] { order.push_back("second"); });
  });
  // The box and "first" must be one batch: the loop runs once both are queued.
  first_queued.get_future().wait();
  while (!box_closed || order.size() < 2) g_main_context_iteration(nullptr, TRUE);
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace shell::gtk
