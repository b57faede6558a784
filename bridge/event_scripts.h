// The scripts by which the core changes and feeds a page's event listeners.
//
// The page keeps its listeners in an object without prototype held in a
// read-only global property, and receives events through a delivery function
// in another; both property names are random per process (EventNames), so
// page code cannot guess them in advance. Event names and labels inside the
// scripts are JSON string literals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bridge {

struct EventNames {
  std::string listeners;  // global property holding the listeners object
  std::string delivery;   // global property holding the delivery function
};

// Appends {id, windowLabel, handler: window["_" + handler]} to the array of
// `event`, creating the listeners object and the array (read-only
// properties) when missing.
std::string listen_script(const EventNames& names, const std::string& event, std::uint32_t id,
                          const std::optional<std::string>& window_label, std::uint64_t handler);

// Removes the first listener of `event` whose id is `id`; nothing when the
// page has no such listener.
std::string unlisten_script(const EventNames& names, const std::string& event, std::uint32_t id);

// Calls the page's delivery function, when it exists, with {event,
// windowLabel, payload}; `payload_json` is JSON text ("null" for none),
// written as callback_argument writes an answer, so every member of the
// payload stays a member.
std::string delivery_script(const EventNames& names, const std::string& event,
                            const std::optional<std::string>& window_label, const std::string& payload_json);

}  // namespace bridge
