#include "bridge/core_listeners.h"

#include <algorithm>

namespace bridge {

std::uint32_t CoreListeners::listen(const std::string& event, std::optional<std::string> window, bool once,
                                    CoreHandler handler) {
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
  std::erase_if(listeners, [&](const Listener& listener) {
    return listener.once && (!listener.window || listener.window == source_window);
  });
  for (const CoreHandler& handler : due) handler(payload_json);
}

void CoreListeners::submit(Task task) {
  {
    std::lock_guard lock(queue_mutex_);
    queue_.push_back(std::move(task));
    if (running_) return;  // the running thread will take it
    running_ = true;
  }
  // This thread now owns the table until the queue is empty. The flag is
  // dropped even when a handler throws, so later work is not stranded.
  struct Release {
    CoreListeners& owner;
    bool done = false;
    ~Release() {
      if (done) return;
      std::lock_guard lock(owner.queue_mutex_);
      owner.running_ = false;
    }
  } release{*this};
  for (;;) {
    Task next;
    {
      std::lock_guard lock(queue_mutex_);
      if (queue_.empty()) {
        running_ = false;
        release.done = true;
        return;
      }
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    next();
  }
}

}  // namespace bridge
