// The updater's narrow view of the application and of the operating system.
//
// The updater never talks to the window shell, the bridge or GTK directly:
// the start-up code hands it a Host (events, the question box, the worker
// pool, process exit) and a Launcher (starting installer programs). Tests
// drive the whole updater through recording doubles of both.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace update {

class Host {
 public:
  virtual ~Host() = default;

  // Emits `event` with `payload` to every window ("windowLabel" null). May be
  // called from any thread; events of one thread arrive in emit order.
  // Delivery failures are the host's to ignore.
  virtual void emit(const std::string& event, const Json& payload) = 0;

  // Registers a persistent core listener for `event`. The handler gets the
  // page's payload as JSON text, or nothing when the page sent none. It runs
  // on the thread that handles the page's message, so it must only start
  // work, never do it. Returns the listener's id.
  virtual std::uint32_t listen(const std::string& event,
                               std::function<void(std::optional<std::string> payload)> handler) = 0;

  // As listen(), but the handler is removed right after its first run.
  virtual std::uint32_t listen_once(
      const std::string& event,
      std::function<void(std::optional<std::string> payload)> handler) = 0;

  // Shows a native Yes/No question box and blocks the calling worker until
  // the user answers; true means Yes. Never called on the main thread.
  virtual bool ask_yes_no(const std::string& title, const std::string& message) = 0;

  // Runs `task` on the worker pool; returns at once.
  virtual void spawn(std::function<void()> task) = 0;

  // Ends the process with `status`. Called once an installer has started.
  [[noreturn]] virtual void exit(int status) = 0;
};

class Launcher {
 public:
  virtual ~Launcher() = default;

  // Starts `program` with `parameters` (joined by single spaces into one
  // command line) and returns without waiting. On Windows this is the shell's
  // "open" verb; failure is the input/output error text.
  virtual Result<void> start(const std::string& program,
                             const std::vector<std::string>& parameters) = 0;

  // Runs `program` with `arguments`, waits for it and returns its exit code;
  // failure to start it is the input/output error text.
  virtual Result<int> run_and_wait(const std::string& program,
                                   const std::vector<std::string>& arguments) = 0;
};

}  // namespace update
