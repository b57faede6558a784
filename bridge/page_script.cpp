#include "bridge/page_script.h"

#include "bridge/json_text.h"

namespace bridge {

namespace {

// The body, with @LISTENERS@ and @DELIVERY@ standing for the two property
// names. Everything the script relies on is captured before page code runs,
// so a page cannot intercept the key by replacing JSON.stringify, the
// message handler or a setter on Object.prototype.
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
  var MapType = Map;
  var crypto = window.crypto;
  var getRandomValues = crypto.getRandomValues.bind(crypto);
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.ipc;
  var post = channel ? channel.postMessage.bind(channel) : null;

  function forward(text) {
    if (post) return post(text);
    window.webkit.messageHandlers.ipc.postMessage(text);
  }

  function writeMaps(name, value) {
    return value instanceof MapType ? fromEntries(value) : value;
  }

  function send(key, message) {
    var copy = create(null);
    var names = keys(message);
    for (var i = 0; i < names.length; i++) copy[names[i]] = message[names[i]];
    copy.__CORE_INVOKE_KEY__ = key;
    forward(stringify(copy, writeMaps));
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
  defineProperty(window, "__CORE_IPC__", constant(freeze(send.bind(null, invokeKey))));
  defineProperty(window, "__CORE__", constant(freeze({ transformCallback: transformCallback, convertFileSrc: convertFileSrc })));
  defineProperty(window, DELIVERY, constant(deliver));

  send(invokeKey, {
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
