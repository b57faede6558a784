// Test doubles of the updater's Host and Launcher: they record what the
// updater emits, asks and starts, and let a test play the page.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"
#include "update/host.h"

namespace update_test {

struct Emitted {
  std::string event;
  Json payload;
};

// Thrown by RecordingHost::exit so the task that ended "the process" unwinds.
struct ProcessExit {
  int status;
};

class RecordingHost final : public update::Host {
 public:
  ~RecordingHost() override;

  void emit(const std::string& event, const Json& payload) override;
  std::uint32_t listen(const std::string& event,
                       std::function<void(std::optional<std::string>)> handler) override;
  std::uint32_t listen_once(const std::string& event,
                            std::function<void(std::optional<std::string>)> handler) override;
  bool ask_yes_no(const std::string& title, const std::string& message) override;
  void spawn(std::function<void()> task) override;
  [[noreturn]] void exit(int status) override;

  // Plays the page's emit of `event`: runs the core listeners of that name.
  void page_emits(const std::string& event);
  // Waits until exactly `count` spawned tasks are still running.
  void wait_running(int count);
  // Waits until every spawned task, and the tasks they spawned, has ended.
  void wait_idle();
  // Waits until at least `count` questions have been asked.
  void wait_questions(std::size_t count);

  std::vector<Emitted> emitted();
  // The statuses sent, as "PENDING", "ERROR: <text>", ...
  std::vector<std::string> statuses();
  // The events in order with progress events folded: "PROGRESS" once for a
  // run of them, statuses as in statuses().
  std::vector<std::string> timeline();
  std::vector<std::pair<std::string, std::string>> questions();
  std::optional<int> exit_status();
  std::size_t listener_count(const std::string& event);

  // The answer to every question; a gate can hold the question box open.
  void answer(bool yes) { std::lock_guard l(mutex_); answer_ = yes; }
  void hold_questions(bool hold);

 private:
  struct Listener {
    std::string event;
    bool once;
    std::function<void(std::optional<std::string>)> handler;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Emitted> emitted_;
  std::vector<Listener> listeners_;
  std::vector<std::thread> threads_;
  int running_ = 0;
  bool answer_ = false;
  bool hold_ = false;
  std::vector<std::pair<std::string, std::string>> questions_;
  std::optional<int> exit_status_;
};

struct LaunchCall {
  std::string program;
  std::vector<std::string> parameters;
  bool waited;  // run_and_wait rather than start
};

class RecordingLauncher final : public update::Launcher {
 public:
  Result<void> start(const std::string& program, const std::vector<std::string>& parameters) override;
  Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& arguments) override;

  std::vector<LaunchCall> calls();
  // What the next calls answer.
  std::optional<std::string> start_error;          // start() fails with this
  std::vector<Result<int>> wait_results;            // run_and_wait answers, in order
  // Called with the program when start() succeeds, before it returns.
  std::function<void(const std::string&)> on_start;
  // Called with the call by run_and_wait before it answers (the files it
  // names still exist then).
  std::function<void(const LaunchCall&)> on_wait;

 private:
  std::mutex mutex_;
  std::vector<LaunchCall> calls_;
};

}  // namespace update_test
