// Core listeners: handlers inside the core for events that pages emit.
//
// Registration, removal and triggering all work on one table under one lock.
// Handlers run with the lock held, on the thread that triggered them, so a
// page's emit has run its core listeners before any page hears it. A call
// made from inside a handler (registering another listener, triggering
// another event) finds the lock held by its own thread: rather than
// deadlocking, it is queued and run by that thread as soon as the current
// work ends. So a trigger never sees the table change under it, and a
// listener registered by a handler first hears the next trigger. Calls from
// other threads wait for the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
  // is queued behind the running handler. Any thread.
  std::uint32_t listen(const std::string& event, std::optional<std::string> window, bool once, CoreHandler handler);

  // Removes the listener `id`, if any. Any thread.
  void unlisten(std::uint32_t id);

  // Runs the handlers of `event` that are bound to no window or to
  // `source_window`, in registration order, with `payload_json`; once-only
  // ones are removed as they run. Any thread; from inside a handler the
  // trigger is queued until that handler's work ends.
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

  // Runs `task` under the lock, then whatever it queued; from the thread
  // that holds the lock already, only queues it.
  void submit(Task task);
  void run_trigger(const std::string& event, const std::optional<std::string>& source_window,
                   const std::optional<std::string>& payload_json);

  IdGenerator& ids_;
  std::mutex mutex_;                           // guards table_ and queued_
  std::atomic<std::thread::id> owner_{};       // the thread holding mutex_, if any
  std::map<std::string, std::vector<Listener>> table_;
  std::deque<Task> queued_;                    // calls made from inside handlers
};

}  // namespace bridge
