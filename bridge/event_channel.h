// The event channel: page listeners, page and core emits, window events.
//
// Page listeners live in the page (see event_scripts.h); the core only keeps,
// per window, which listener ids its page registered under which (label,
// name), to know which windows want the shell's window events. Core
// listeners are run before any page hears a page's emit.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "bridge/core_listeners.h"
#include "bridge/event_scripts.h"
#include "bridge/id_generator.h"
#include "bridge/window_list.h"
#include "core/json.h"
#include "core/result.h"
#include "shell/platform.h"
#include "shell/window.h"

namespace bridge {

class EventChannel {
 public:
  EventChannel(EventNames names, WindowList& windows, CoreListeners& core, IdGenerator& ids)
      : names_(std::move(names)), windows_(windows), core_(core), ids_(ids) {}

  // Main thread. Registers the page callback `handler` of `from`'s page for
  // `event` (from windows labelled `window_label` only, when given) and
  // answers with the new listener id; fails with the shell's text when the
  // registration script cannot be handed over, registering nothing.
  Result<Json> listen(shell::Window& from, const std::string& event, const std::optional<std::string>& window_label,
                      std::uint64_t handler);

  // Main thread. Removes listener `id` of `event` from `from`'s page and
  // table; answers null whether or not it was registered.
  Json unlisten(shell::Window& from, const std::string& event, std::uint32_t id);

  // Main thread. An emit by `from`'s page: core listeners first (with the
  // payload's JSON text, or nothing when the page sent none), then the pages
  // of the window labelled `target` or of every window, each delivery naming
  // `from` as the source. Stops at the first delivery that cannot be handed
  // over, with the shell's text; answers null otherwise.
  Result<Json> emit_from_page(shell::Window& from, const std::string& event, const std::optional<std::string>& target,
                              const std::optional<Json>& payload);

  // Any thread. A core emit to the pages of every window, "windowLabel" null;
  // core listeners are not run. Fails at the first window whose delivery
  // cannot be handed over. One thread's emits reach each page in order.
  Result<void> emit_all(const std::string& event, const Json& payload);

  // Main thread. A window event of `window`: delivered only to windows whose
  // table holds a listener for the name without a label or with `window`'s.
  void window_event(shell::Window& window, const shell::WindowEvent& event);

 private:
  using ListenerKey = std::pair<std::optional<std::string>, std::string>;  // (window label, event name)
  using ListenerTable = std::map<ListenerKey, std::set<std::uint32_t>>;

  Result<void> deliver(shell::Window& to, const std::string& event, const std::optional<std::string>& source_label,
                       const std::string& payload_json);
  bool listens_for(const shell::Window& window, const std::string& event, const std::string& label) const;

  EventNames names_;
  WindowList& windows_;
  CoreListeners& core_;
  IdGenerator& ids_;
  mutable std::mutex tables_mutex_;
  std::map<const shell::Window*, ListenerTable> tables_;
};

}  // namespace bridge
