// Translates what GTK reports about a window into the window events the page
// and the core know ("core://resize", "core://close-requested", ...), each
// with a small JSON payload.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "shell/platform.h"

namespace shell::gtk {

using EventSink = std::function<void(const WindowEvent&)>;

// Connects the window's and the view's signals so that every event reaches
// `sink` on the main thread. Payloads (sizes and positions in physical pixels):
//   core://resize         {"width":W,"height":H}   inner size changed
//   core://move           {"x":X,"y":Y}            position changed
//   core://close-requested, core://destroyed, core://focus, core://blur: null
//   core://scale-change   {"scaleFactor":S,"size":{"width":W,"height":H}}
//   core://file-drop-hover, core://file-drop: ["/path", ...]
//   core://file-drop-cancelled: null
//   core://theme-changed  "light" or "dark"
// A close request lets the window go on to close after the sink returns
// (unless the sink ended the process). The connection lives as long as the
// window.
void connect_window_events(GtkWindow* window, WebKitWebView* view, EventSink sink);

// "dark" when GTK's settings prefer a dark theme, else "light".
std::string current_theme();

}  // namespace shell::gtk
