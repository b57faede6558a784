// Core listeners: handlers inside the core for events that pages emit.
//
// Registration, removal and triggering all work on one table. Rather than a
// plain mutex (which a handler registering a listener while it runs would
// deadlock on), the table is owned by whichever thread is currently running
// work on it: work that arrives while it is busy, from that thread or any
// other, is queued and run by the owner as soon as its current work ends.
// So a trigger never sees a table changing under it, and a registration made
// from a handler takes effect after that trigger.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/id_generator.h"

namespace bridge {

// A core handler receives the payload as JSON text, or nothing when the page
// sent no payload.
using CoreHandler = std::function<void(std::optional<std::string> payload_json)>;

class CoreListeners {
 public:
  explicit CoreListeners(IdGenerator& ids) : ids_(ids) {}

  // Registers `handler` for `event`, bound to the window labelled `window`
  // (or to any window when nothing), persistent or removed after its first
  // run (`once`). Returns its id at once, even when the registration itself
  // is queued behind running work. Any thread.
  std::uint32_t listen(const std::string& event, std::optional<std::string> window, bool once, CoreHandler handler);

  // Removes the listener `id`, if any. Any thread.
  void unlisten(std::uint32_t id);

  // Runs the handlers of `event` that are bound to no window or to
  // `source_window`, in registration order, with `payload_json`; once-only
  // ones are removed as they run. When the table is busy the trigger is
  // queued and runs, on the busy thread, when the current work ends. Any
  // thread.
  void trigger(const std::string& event, const std::optional<std::string>& source_window,
               const std::optional<std::string>& payload_json);

 private:
  struct Listener {
    std::uint32_t id;
    std::optional<std::string> window;
    bool once;
    CoreHandler handler;
  };
  using Task = std::function<void()>;

  // Queues `task` and, unless another call is already running work, runs
  // the queue until it is empty.
  void submit(Task task);
  void run_trigger(const std::string& event, const std::optional<std::string>& source_window,
                   const std::optional<std::string>& payload_json);

  IdGenerator& ids_;
  std::map<std::string, std::vector<Listener>> table_;  // only the running thread touches it

  std::mutex queue_mutex_;  // guards queue_ and running_
  std::deque<Task> queue_;
  bool running_ = false;
};

}  // namespace bridge
