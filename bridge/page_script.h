// The script the shell injects at document start into the top frame of every
// page, before the page's own scripts run.
//
// It defines, as frozen, non-writable globals:
//   window.ipc            {postMessage(text)}, forwarding to the WebKit
//                         script message handler "ipc";
//   window.__CORE_IPC__   (message) → posts a copy of `message` as JSON text
//                         (Map values written as plain objects) with the
//                         invoke key added under __CORE_INVOKE_KEY__;
//   window.__CORE__       {transformCallback(fn, once) → id,
//                          convertFileSrc(path, protocol = "asset") → url};
//   window[delivery name] the event delivery function;
// and posts the page-load notification (cmd "__initialized", with url).
//
// The invoke key is passed into the script's outer function as an argument
// and reaches __CORE_IPC__ only as a bound argument, so it appears in no
// function's source text and in no property the page can read. The message
// is copied before the key is added, so the caller's own object never
// receives it.
#pragma once

#include <string>

#include "bridge/event_scripts.h"

namespace bridge {

// The page script for this run's `invoke_key` and event property `names`.
std::string page_script(const std::string& invoke_key, const EventNames& names);

}  // namespace bridge
