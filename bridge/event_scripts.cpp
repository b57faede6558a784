/*
 * Builds the JavaScript text handed to pages. Names go in as quoted JSON literals, and ids and
 * handler numbers as decimals. Each script is wrapped in an immediately invoked function so its
 * variables stay local.
 */
#include "bridge/event_scripts.h"

#include "bridge/answer_script.h"
#include "bridge/json_text.h"

namespace bridge {

namespace {

// No label becomes the JavaScript literal null, meaning no label filter.
std::string label_literal(const std::optional<std::string>& label) { return label ? quoted(*label) : "null"; }

}  // namespace

std::string listen_script(const EventNames& names, const std::string& event, std::uint32_t id,
                          const std::optional<std::string>& window_label, std::uint64_t handler) {
  const std::string store = quoted(names.listeners);
  const std::string name = quoted(event);
  // hasOwnProperty.call works on the prototype-less listeners object and ignores inherited
  // properties. defineProperty with only a value makes each property read-only, non-enumerable and
  // non-configurable. The handler is found by its global name "_" plus the number, e.g. 42 gives
  // window["_42"].
  return "(function(){"
         "if(!Object.prototype.hasOwnProperty.call(window," + store + ")){"
         "Object.defineProperty(window," + store + ",{value:Object.create(null)});}"
         "var listeners=window[" + store + "];"
         "if(!Object.prototype.hasOwnProperty.call(listeners," + name + ")){"
         "Object.defineProperty(listeners," + name + ",{value:[]});}"
         "listeners[" + name + "].push({id:" + std::to_string(id) + ",windowLabel:" + label_literal(window_label) +
         ",handler:window[\"_" + std::to_string(handler) + "\"]});"
         "})();";
}

std::string unlisten_script(const EventNames& names, const std::string& event, std::uint32_t id) {
  const std::string store = quoted(names.listeners);
  const std::string name = quoted(event);
  // Returns quietly when the page never registered anything; splice removes only the first
  // listener with that id.
  return "(function(){"
         "var listeners=window[" + store + "];"
         "if(!listeners||!Object.prototype.hasOwnProperty.call(listeners," + name + "))return;"
         "var list=listeners[" + name + "];"
         "for(var i=0;i<list.length;i++){if(list[i].id===" + std::to_string(id) + "){list.splice(i,1);return;}}"
         "})();";
}

std::string delivery_script(const EventNames& names, const std::string& event,
                            const std::optional<std::string>& window_label, const std::string& payload_json) {
  // The typeof guard makes a page without the delivery function drop the event instead of
  // throwing.
  return "(function(){var deliver=window[" + quoted(names.delivery) + "];"
         "if(typeof deliver===\"function\"){deliver({event:" + quoted(event) +
         ",windowLabel:" + label_literal(window_label) + ",payload:" + callback_argument(payload_json) + "});}})();";
}

}  // namespace bridge
