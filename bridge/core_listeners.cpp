/*
 * Keeps listeners per event name and runs every change and trigger through submit, which
 * serializes them under one mutex. A handler running inside a trigger may listen, unlisten or
 * trigger again. Those calls are queued and run in order once the current task ends, instead of
 * blocking on the mutex its own thread already holds.
 */
#include "bridge/core_listeners.h"

#include <algorithm>

namespace bridge {

std::uint32_t CoreListeners::listen(const std::string& event, std::optional<std::string> window, bool once,
                                    CoreHandler handler) {
  // The id is taken at once, so a caller inside a handler can already unlisten it, and that
  // unlisten queues behind the registration.
  const std::uint32_t id = ids_.next();
  submit([this, event, window = std::move(window), once, handler = std::move(handler), id]() mutable {
    table_[event].push_back(Listener{id, std::move(window), once, std::move(handler)});
  });
  return id;
}

void CoreListeners::unlisten(std::uint32_t id) {
  submit([this, id] {
    for (auto& [event, listeners] : table_) {
      std::erase_if(listeners, [id](const Listener& listener) { return listener.id == id; });
    }
  });
}

void CoreListeners::trigger(const std::string& event, const std::optional<std::string>& source_window,
                            const std::optional<std::string>& payload_json) {
  submit([this, event, source_window, payload_json] { run_trigger(event, source_window, payload_json); });
}

void CoreListeners::run_trigger(const std::string& event, const std::optional<std::string>& source_window,
                                const std::optional<std::string>& payload_json) {
  const auto found = table_.find(event);
  if (found == table_.end()) return;
  auto& listeners = found->second;

  std::vector<CoreHandler> due;
  for (const Listener& listener : listeners) {
    if (!listener.window || listener.window == source_window) due.push_back(listener.handler);
  }
  // Matched once-listeners are removed before any handler runs, so a trigger queued by one of the
  // handlers cannot fire them again.
  std::erase_if(listeners, [&](const Listener& listener) {
    return listener.once && (!listener.window || listener.window == source_window);
  });
  for (const CoreHandler& handler : due) handler(payload_json);
}

void CoreListeners::submit(Task task) {
  const auto self = std::this_thread::get_id();
  if (owner_.load() == self) {
    // A handler of this thread is running: the lock is ours already.
    queued_.push_back(std::move(task));
    return;
  }
  std::lock_guard lock(mutex_);
  owner_.store(self);
  // Ownership is given up even when a handler throws; what it queued stays
  // queued and runs with the next call.
  struct Release {
    std::atomic<std::thread::id>& owner;
    // Release is declared after the lock, so ownership is cleared before the mutex unlocks.
    ~Release() { owner.store(std::thread::id()); }
  } release{owner_};
  task();
  while (!queued_.empty()) {
    Task next = std::move(queued_.front());
    queued_.pop_front();
    next();
  }
}

}  // namespace bridge
