/*
 * Builds the script injected into pages by filling the two event property names into a fixed
 * JavaScript body, then appending a call that passes the invoke key as the body function's only
 * argument. The names and the key are each written with quoted, so each arrives as a JSON string
 * literal, which is also a valid JavaScript literal. The key therefore exists only as an argument
 * held in that function's closure. The body captures built-ins first, then defines the frozen
 * globals and posts the load notification.
 */
#include "bridge/page_script.h"

#include "bridge/json_text.h"

namespace bridge {

namespace {

// The body, with @LISTENERS@ and @DELIVERY@ standing for the two property
// names. Everything the script relies on is captured before page code runs.
//
// The invoke key never enters an object, an array or a call that page code
// can observe: the caller's message is serialised first, and the key is put
// in front of that text by string concatenation alone. During serialisation
// page code does run (getters, toJSON, proxies, a Map's iterator), but all it
// can see is the caller's own data.
constexpr const char* kBody = R"JS((function (invokeKey) {
  "use strict";
  if (window.top !== window) return;
  var LISTENERS = @LISTENERS@;
  var DELIVERY = @DELIVERY@;
  var defineProperty = Object.defineProperty;
  var freeze = Object.freeze;
  var create = Object.create;
  var keys = Object.keys;
  var fromEntries = Object.fromEntries;
  var stringify = JSON.stringify;
  var call = Function.prototype.call;
  // isMap(value) and sliceFrom(text, start) run the captured built-ins with
  // no lookup on page-replaceable objects.
  var isMap = call.bind(Object.prototype.isPrototypeOf, Map.prototype);
  var sliceFrom = call.bind(String.prototype.slice);
  var crypto = window.crypto;
  var getRandomValues = crypto.getRandomValues.bind(crypto);
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.ipc;
  var post = channel ? channel.postMessage.bind(channel) : null;
  // The start of every message: its first member is the key.
  var envelope = '{"__CORE_INVOKE_KEY__":' + stringify(invokeKey);

  function forward(text) {
    if (!post) throw new Error("no message channel in this page");
    post(text);
  }

  // A Map is written as a plain object with its entries. The test walks the
  // prototype chain against Map.prototype captured above, so no page-defined
  // Symbol.hasInstance is ever asked.
  function writeMaps(name, value) {
    return typeof value === "object" && value !== null && isMap(value) ? fromEntries(value) : value;
  }

  // The caller's own enumerable members, copied into an object without
  // prototype (a member "__proto__" stays a member). A member named like the
  // key is dropped: the key is ours to give. A toJSON function, which JSON
  // would not write anyway, is left out so that the copy is always written as
  // an object ("{...}").
  function copyOf(message) {
    var copy = create(null);
    var names = keys(message);
    for (var i = 0; i < names.length; i++) {
      var name = names[i];
      var value = message[name];
      if (name === "__CORE_INVOKE_KEY__" || (name === "toJSON" && typeof value === "function")) continue;
      copy[name] = value;
    }
    return copy;
  }

  function send(message) {
    var text = stringify(copyOf(message), writeMaps);
    forward(text === "{}" ? envelope + "}" : envelope + "," + sliceFrom(text, 1));
  }

  function transformCallback(callback, once) {
    var id = getRandomValues(new Uint32Array(1))[0];
    var name = "_" + id;
    defineProperty(window, name, {
      value: function (result) {
        if (once) delete window[name];
        return callback && callback(result);
      },
      writable: false,
      configurable: true
    });
    return id;
  }

  function convertFileSrc(path, protocol) {
    return (protocol || "asset") + "://localhost/" + encodeURIComponent(path);
  }

  function deliver(eventData) {
    var listeners = window[LISTENERS];
    if (!listeners) return;
    var list = listeners[eventData.event];
    if (!list) return;
    for (var i = list.length - 1; i >= 0; i--) {
      var entry = list[i];
      if (entry.windowLabel === null || eventData.windowLabel === null || entry.windowLabel === eventData.windowLabel) {
        eventData.id = entry.id;
        if (typeof entry.handler === "function") entry.handler(eventData);
      }
    }
  }

  var constant = function (value) {
    return { value: value, writable: false, configurable: false, enumerable: false };
  };
  defineProperty(window, "ipc", constant(freeze({ postMessage: function (text) { forward(String(text)); } })));
  defineProperty(window, "__CORE_IPC__", constant(freeze(send.bind(null))));
  defineProperty(window, "__CORE__", constant(freeze({ transformCallback: transformCallback, convertFileSrc: convertFileSrc })));
  defineProperty(window, DELIVERY, constant(deliver));

  send({
    cmd: "__initialized",
    callback: transformCallback(null, true),
    error: transformCallback(null, true),
    url: window.location.href
  });
}))JS";

// Replaces every occurrence of placeholder with value. After each replacement the search resumes
// just past the inserted value, so text inside a value is never searched again. For example,
// replacing "@L@" by a 3-character value in "@L@;@L@" finds it at 0, resumes at 3 and finds the
// second one at 4, then stops.
void replace_all(std::string& text, const std::string& placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

// The placeholders are filled before the invoke key is appended, so the key never goes through
// replace_all; a key that contains "@LISTENERS@" stays exactly as given.
std::string page_script(const std::string& invoke_key, const EventNames& names) {
  std::string script = kBody;
  // quoted replaces invalid UTF-8 rather than failing, so a script is always produced, and the
  // surrounding quotes make `var LISTENERS = ...` assign a string.
  replace_all(script, "@LISTENERS@", quoted(names.listeners));
  replace_all(script, "@DELIVERY@", quoted(names.delivery));
  // The body is a parenthesised function expression, so appending "(" + key + ");" calls it at
  // once; a key abc yields a script ending in })("abc");.
  return script + "(" + quoted(invoke_key) + ");\n";
}

}  // namespace bridge
