#include "bridge/page_script.h"

#include "bridge/json_text.h"

namespace bridge {

namespace {

// The body, with @LISTENERS@ and @DELIVERY@ standing for the two property
// names. Everything the script relies on is captured before page code runs.
//
// The invoke key never enters an object, an array or a call that page code
// can observe: the caller's message is serialised first, member by member,
// and the key is put in front of that text by string concatenation alone.
// During serialisation page code does run (getters, toJSON, proxies, Map
// iterators), but all it can see is the caller's own data.
constexpr const char* kBody = R"JS((function (invokeKey) {
  "use strict";
  if (window.top !== window) return;
  var LISTENERS = @LISTENERS@;
  var DELIVERY = @DELIVERY@;
  var defineProperty = Object.defineProperty;
  var freeze = Object.freeze;
  var keys = Object.keys;
  var fromEntries = Object.fromEntries;
  var stringify = JSON.stringify;
  var apply = Reflect.apply;
  var isPrototypeOf = Object.prototype.isPrototypeOf;
  var MapPrototype = Map.prototype;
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

  // A Map is written as a plain object with its entries. The test is made
  // against the prototype captured above, so no page-defined
  // Symbol.hasInstance is ever asked.
  function writeMaps(name, value) {
    if (typeof value !== "object" || value === null) return value;
    return apply(isPrototypeOf, MapPrototype, [value]) ? fromEntries(value) : value;
  }

  // The caller's own members as JSON text (",\"name\":value" each), in the
  // order of Object.keys; members JSON cannot write are left out, as
  // JSON.stringify leaves them out of an object. A member named like the key
  // is dropped: the key is ours to give.
  function members(message) {
    var names = keys(message);
    var text = "";
    for (var i = 0; i < names.length; i++) {
      var name = names[i];
      if (name === "__CORE_INVOKE_KEY__") continue;
      var value = stringify(message[name], writeMaps);
      if (value === undefined) continue;
      text += "," + stringify(name) + ":" + value;
    }
    return text;
  }

  function send(message) {
    forward(envelope + members(message) + "}");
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

void replace_all(std::string& text, const std::string& placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::string page_script(const std::string& invoke_key, const EventNames& names) {
  std::string script = kBody;
  replace_all(script, "@LISTENERS@", quoted(names.listeners));
  replace_all(script, "@DELIVERY@", quoted(names.delivery));
  return script + "(" + quoted(invoke_key) + ");\n";
}

}  // namespace bridge
