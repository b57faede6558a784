/*
 * Stands in for the host the update code talks to, and for the launcher. It records emitted
 * events, listeners, questions and launch calls under one mutex. The `changed_` condition variable
 * wakes the waiters whenever the number of running tasks, the questions or the hold flag changes.
 * Tasks run on their own threads through spawn. exit() throws ProcessExit, which spawn catches and
 * stores as the exit status, and wait_idle joins the threads once none is running.
 */
#include "tests/update/support/recording_host.h"

namespace update_test {

// Waiting here keeps any spawned thread, which captured `this`, from running on after the host is
// destroyed.
RecordingHost::~RecordingHost() { wait_idle(); }

void RecordingHost::emit(const std::string& event, const Json& payload) {
  std::lock_guard lock(mutex_);
  emitted_.push_back({event, payload});
}

std::uint32_t RecordingHost::listen(const std::string& event,
                                    std::function<void(std::optional<std::string>)> handler) {
  std::lock_guard lock(mutex_);
  listeners_.push_back({event, false, std::move(handler)});
  // The id is the list's size after the push, so the first listener gets 1.
  return static_cast<std::uint32_t>(listeners_.size());
}

std::uint32_t RecordingHost::listen_once(const std::string& event,
                                         std::function<void(std::optional<std::string>)> handler) {
  std::lock_guard lock(mutex_);
  listeners_.push_back({event, true, std::move(handler)});
  return static_cast<std::uint32_t>(listeners_.size());
}

bool RecordingHost::ask_yes_no(const std::string& title, const std::string& message) {
  std::unique_lock lock(mutex_);
  questions_.emplace_back(title, message);
  changed_.notify_all();
  // The notify comes before the wait, so wait_questions sees the new question even while
  // hold_questions keeps this call blocked. The predicate also ignores spurious wakeups.
  changed_.wait(lock, [this] { return !hold_; });
  return answer_;
}

void RecordingHost::hold_questions(bool hold) {
  std::lock_guard lock(mutex_);
  hold_ = hold;
  changed_.notify_all();
}

void RecordingHost::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  // Counted under the lock before the thread exists, so wait_idle cannot see zero while a task is
  // about to start.
  ++running_;
  threads_.emplace_back([this, task = std::move(task)] {
    try {
      task();
    } catch (const ProcessExit& e) {
      std::lock_guard lock(mutex_);
      exit_status_ = e.status;
    }
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
  });
}

// Throws instead of ending the process. Only a task started through spawn catches it, so callers
// elsewhere get the exception.
void RecordingHost::exit(int status) { throw ProcessExit{status}; }

void RecordingHost::page_emits(const std::string& event) {
  // Handlers are copied under the lock and called after it is released, so a handler that calls
  // listen or emit does not block on mutex_. One-time listeners are removed when matched, and
  // every handler receives no payload.
  std::vector<std::function<void(std::optional<std::string>)>> handlers;
  {
    std::lock_guard lock(mutex_);
    for (auto it = listeners_.begin(); it != listeners_.end();) {
      if (it->event != event) { ++it; continue; }
      handlers.push_back(it->handler);
      it = it->once ? listeners_.erase(it) : it + 1;
    }
  }
  for (auto& h : handlers) h(std::nullopt);
}

void RecordingHost::wait_running(int count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return running_ == count; });
}

void RecordingHost::wait_questions(std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return questions_.size() >= count; });
}

void RecordingHost::wait_idle() {
  // The threads are moved out under the lock and joined outside it. A thread that has just
  // decremented `running_` may still be releasing mutex_, and joining while holding the lock would
  // deadlock with it.
  std::vector<std::thread> threads;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
}

std::vector<Emitted> RecordingHost::emitted() {
  std::lock_guard lock(mutex_);
  return emitted_;
}

// Each status event becomes its status, plus ": " and the error when one is set, for example
// "ERROR: Network error: …".
std::vector<std::string> RecordingHost::statuses() {
  std::vector<std::string> out;
  for (auto& e : emitted()) {
    if (e.event != "core://update-status") continue;
    std::string s = e.payload["status"];
    if (!e.payload["error"].is_null()) s += ": " + e.payload["error"].get<std::string>();
    out.push_back(s);
  }
  return out;
}

// A run of consecutive progress events becomes a single "PROGRESS". Statuses are formatted as in
// statuses(), and any other event is kept by its name.
std::vector<std::string> RecordingHost::timeline() {
  std::vector<std::string> out;
  for (auto& e : emitted()) {
    if (e.event == "core://update-download-progress") {
      if (out.empty() || out.back() != "PROGRESS") out.push_back("PROGRESS");
    } else if (e.event == "core://update-status") {
      std::string s = e.payload["status"];
      if (!e.payload["error"].is_null()) s += ": " + e.payload["error"].get<std::string>();
      out.push_back(s);
    } else {
      out.push_back(e.event);
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> RecordingHost::questions() {
  std::lock_guard lock(mutex_);
  return questions_;
}

std::optional<int> RecordingHost::exit_status() {
  std::lock_guard lock(mutex_);
  return exit_status_;
}

std::size_t RecordingHost::listener_count(const std::string& event) {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (auto& l : listeners_) n += l.event == event;
  return n;
}

Result<void> RecordingLauncher::start(const std::string& program,
                                      const std::vector<std::string>& parameters) {
  {
    std::lock_guard lock(mutex_);
    // Recorded before start_error is checked, so a refused start still shows in calls(). on_start
    // runs outside the lock.
    calls_.push_back({program, parameters, false});
  }
  if (start_error) return Error{*start_error};
  if (on_start) on_start(program);
  return {};
}

Result<int> RecordingLauncher::run_and_wait(const std::string& program,
                                            const std::vector<std::string>& arguments) {
  std::lock_guard lock(mutex_);
  calls_.push_back({program, arguments, true});
  // on_wait sees the call just recorded while the lock is held. Results are used front first, and
  // when none are left the call answers a start error.
  if (on_wait) on_wait(calls_.back());
  if (wait_results.empty()) return Error{"`no such program`"};
  auto result = wait_results.front();
  wait_results.erase(wait_results.begin());
  return result;
}

std::vector<LaunchCall> RecordingLauncher::calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace update_test
