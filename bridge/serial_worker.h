// The books' worker: one thread that runs the domain commands one at a time,
// in the order they were handed over.
//
// The commands that read and write the open books wait on SQLite, on a
// PostgreSQL server or on a lock another workstation holds; the main thread
// owns the window and must never wait on any of them. One thread, not a
// pool: the page relies on its commands' order (a list sent after an add
// sees the add), and one thread keeps that order without any bookkeeping.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace bridge {

class SerialWorker {
 public:
  // The thread starts with the first task, so a run that never needs it
  // never has it.
  SerialWorker() = default;
  // Runs the tasks queued so far, then joins the thread.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Any thread. Queues `task` to run on the worker after every task queued
  // before it, and returns at once. An exception escaping a task is written
  // to standard error and dropped there, so the worker keeps serving.
  void post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace bridge
