// The script the shell injects at document start into the top frame of every
// page, before the page's own scripts run.
//
// It defines, as frozen, non-writable globals:
//   window.ipc            {postMessage(text)}, forwarding to the WebKit
//                         script message handler "ipc";
//   window.__CORE_IPC__   (message) → posts the own enumerable members of
//                         `message` as JSON text (Map values written as plain
//                         objects) behind the invoke key, the first member,
//                         __CORE_INVOKE_KEY__;
//   window.__CORE__       {transformCallback(fn, once) → id,
//                          convertFileSrc(path, protocol = "asset") → url};
//   window[delivery name] the event delivery function;
// and posts the page-load notification (cmd "__initialized", with url).
//
// The invoke key is passed into the script's outer function as an argument
// and stays in its closure, so it appears in no function's source text and
// in no property the page can read. The message is serialised before the key
// is joined to the text by string concatenation, so no page code that runs
// while a message is written (toJSON, getters, proxies, a Map's iterator, a
// page-defined Symbol.hasInstance) can observe the key; the text then goes
// straight to the message handler's own postMessage, captured at start.
#pragma once

#include <string>

#include "bridge/event_scripts.h"

namespace bridge {

// The page script for this run's `invoke_key` and event property `names`.
std::string page_script(const std::string& invoke_key, const EventNames& names);

}  // namespace bridge
