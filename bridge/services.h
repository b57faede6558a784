// The built-in page services, reached with `cmd` "core", the service's name
// in `__coreModule` and the request in "message" ({"cmd": operation, fields}).
//
// Page API of the services (operation names and fields are ours where the
// product leaves them open; "→" gives the answer):
//
//   Event
//     listen     event: string, windowLabel?: string|null, handler: callback id
//                → listener id (number)
//     unlisten   event: string, eventId: u32                       → null
//     emit       event: string, windowLabel?: string|null, payload?: any
//                → null, once every target window was handed the event
//     Event names and labels: letters and digits of any script, "-", "/",
//     ":" and "_" only.
//   App
//     getAppName → "Tamarel"; getAppVersion → "1.0.1";
//     getShellVersion → the window shell's version text
//     refused: show ("app > show"), hide ("app > hide")
//   Window (label?: string|null, the window to query; default: the caller's)
//     title → string; innerSize, outerSize → {width, height};
//     innerPosition, outerPosition → {x, y}; scaleFactor → number;
//     isFullscreen, isMaximized, isMinimized, isVisible, isFocused,
//     isDecorated, isResizable, isMaximizable, isMinimizable, isClosable
//     → boolean; theme → "light" | "dark";
//     currentMonitor → {name, position, size, scaleFactor} | null;
//     availableMonitors → array of monitors
//     refused, key "window > " + the name in kebab case: create, close,
//     destroy, setTitle, setSize, setMinSize, setMaxSize, setPosition,
//     center, show, hide, setFocus, maximize, unmaximize, toggleMaximize,
//     minimize, unminimize, setFullscreen, setDecorations, setResizable,
//     setAlwaysOnTop, setSkipTaskbar, setIcon, startDragging, print
//   Shell
//     open       target: string → null; only targets matching the open scope,
//                opened with the system's default handler
//     refused: execute, spawn, kill, writeStdin
//                ("shell > execute or shell > sidecar")
//   Dialog
//     ask        message: string, title?: string (default: the app name)
//                → true for Yes, false for No
//     refused: open ("dialog > open"), save ("dialog > save"),
//              message ("dialog > message"), confirm ("dialog > confirm")
//   Notification
//     requestPermission → "denied"; isPermissionGranted → false
//     refused: notify ("notification > all")
//
// Errors, as the promise's rejection text:
//   any other service: "The `X` module is not enabled. You must enable one of
//     its APIs in the allowlist."
//   a refused operation: "<permission key> API not in the allowlist (<ref>)"
//   an unknown operation: "unknown variant `op`, expected one of `a`, ..."
//   a missing or mistyped field: "missing field `event`",
//     "invalid type: integer `5`, expected a string", ...
//   an invalid event name or window label: their validation texts.
#pragma once

#include <string>

#include "bridge/event_channel.h"
#include "bridge/host.h"
#include "bridge/open_scope.h"
#include "bridge/runtime_config.h"
#include "bridge/window_list.h"
#include "core/json.h"
#include "core/result.h"
#include "shell/window.h"

namespace bridge {

// Where the refusal error points the reader for the list of permitted
// operations.
inline constexpr const char* kAllowlistReference = "see the section Page API of README.md";

// "The `X` module is not enabled. You must enable one of its APIs in the allowlist."
std::string unknown_service_text(const std::string& service);

// "<key> API not in the allowlist (<reference>)".
Error refusal_error(const std::string& permission_key);

class Services {
 public:
  Services(const RuntimeConfig& config, OpenScope scope, Host& host, WindowList& windows, EventChannel& events)
      : config_(config), scope_(std::move(scope)), host_(host), windows_(windows), events_(events) {}

  // Main thread. Answers the request of `from`'s page for `service`, whose
  // argument object (the message's keys other than the envelope's) is
  // `args`, with a value or an error text.
  Result<Json> handle(shell::Window& from, const std::string& service, const Json& args);

  // The Shell service's "open": `target` with the system's default handler
  // when the open scope allows it, else the scope's refusal text.
  Result<void> open(const std::string& target);

 private:
  Result<Json> event(shell::Window& from, const std::string& op, const Json& request);
  Result<Json> app(const std::string& op);
  Result<Json> window(shell::Window& from, const std::string& op, const Json& request);
  Result<Json> shell(const std::string& op, const Json& request);
  Result<Json> dialog(const std::string& op, const Json& request);
  Result<Json> notification(const std::string& op);

  const RuntimeConfig& config_;
  OpenScope scope_;
  Host& host_;
  WindowList& windows_;
  EventChannel& events_;
};

}  // namespace bridge
