/*
 * Connects page listeners, page emits, core emits and window events through the shell's windows.
 * Listening hands a registration script to the page and, only when that succeeds, records the id
 * in a per-window table keyed by (label, name). Unlistening removes the id from both the page and
 * the table. A page emit first runs the core listeners, then delivers to the windows in the window
 * list's snapshot. Window events reach only windows whose table says they listen. The tables are
 * guarded by tables_mutex_, and scripts are handed over outside that lock.
 */
#include "bridge/event_channel.h"

#include "bridge/json_text.h"

namespace bridge {

namespace {

// Compact JSON (indent -1) with non-ASCII left as UTF-8; invalid UTF-8 is replaced instead of
// throwing, so dumping a payload does not fail on bad text.
std::string payload_text(const Json& payload) {
  return payload.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

Result<Json> EventChannel::listen(shell::Window& from, const std::string& event,
                                  const std::optional<std::string>& window_label, std::uint64_t handler) {
  // The id is drawn before the script, which must carry it; if the hand-over fails, the id is
  // simply never recorded.
  const std::uint32_t id = ids_.next();
  auto handed = from.evaluate_script(listen_script(names_, event, id, window_label, handler));
  if (!handed) return make_error(handed.error());
  std::lock_guard lock(tables_mutex_);
  // Keyed by the listening window, then by (label filter, name); a missing entry is created.
  tables_[&from][{window_label, event}].insert(id);
  return Json(id);
}

Json EventChannel::unlisten(shell::Window& from, const std::string& event, std::uint32_t id) {
  // A page that cannot be reached has no listener left to remove.
  (void)from.evaluate_script(unlisten_script(names_, event, id));
  std::lock_guard lock(tables_mutex_);
  auto& table = tables_[&from];
  // Drops `id` under every label of this event, and erases any set left empty so listens_for never
  // finds an empty key.
  for (auto it = table.begin(); it != table.end();) {
    if (it->first.second == event) it->second.erase(id);
    it = it->second.empty() ? table.erase(it) : std::next(it);
  }
  return Json(nullptr);
}

Result<Json> EventChannel::emit_from_page(shell::Window& from, const std::string& event,
                                          const std::optional<std::string>& target,
                                          const std::optional<Json>& payload) {
  // A payload that to_json_text cannot write leaves the core listeners with nothing, as if none
  // was sent.
  std::optional<std::string> core_payload;
  if (payload) {
    auto text = to_json_text(*payload);
    if (text) core_payload = std::move(*text);
  }
  core_.trigger(event, from.label(), core_payload);

  // Pages always receive JSON text, "null" when there is no payload.
  const std::string page_payload = payload ? payload_text(*payload) : "null";
  for (shell::Window* window : windows_.snapshot()) {
    if (target && window->label() != *target) continue;
    auto delivered = deliver(*window, event, from.label(), page_payload);
    // Windows earlier in the snapshot have already received the event by then.
    if (!delivered) return make_error(delivered.error());
  }
  return Json(nullptr);
}

Result<void> EventChannel::emit_all(const std::string& event, const Json& payload) {
  const std::string text = payload_text(payload);
  for (shell::Window* window : windows_.snapshot()) {
    auto delivered = deliver(*window, event, std::nullopt, text);
    if (!delivered) return delivered;
  }
  return {};
}

void EventChannel::window_event(shell::Window& window, const shell::WindowEvent& event) {
  // Parsed without exceptions: malformed text becomes null instead of aborting the event.
  Json payload = Json::parse(event.payload_json, nullptr, false);
  if (payload.is_discarded()) payload = nullptr;
  const std::string text = payload_text(payload);
  const std::string& label = window.label();
  for (shell::Window* to : windows_.snapshot()) {
    // A window whose page is gone simply misses the event.
    if (listens_for(*to, event.name, label)) (void)deliver(*to, event.name, label, text);
  }
}

Result<void> EventChannel::deliver(shell::Window& to, const std::string& event,
                                   const std::optional<std::string>& source_label, const std::string& payload_json) {
  return to.evaluate_script(delivery_script(names_, event, source_label, payload_json));
}

bool EventChannel::listens_for(const shell::Window& window, const std::string& event, const std::string& label) const {
  std::lock_guard lock(tables_mutex_);
  const auto table = tables_.find(&window);
  if (table == tables_.end()) return false;
  const auto has = [&](const std::optional<std::string>& key_label) {
    const auto entry = table->second.find({key_label, event});
    return entry != table->second.end() && !entry->second.empty();
  };
  // A match needs a listener with no label filter or one naming the source, e.g. key (nullopt,
  // name) or ("main", name) for a window labelled "main".
  return has(std::nullopt) || has(label);
}

}  // namespace bridge
