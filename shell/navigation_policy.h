// Where a window's web view may go. Platform-neutral, so the rules are
// tested without a display; shell/gtk/ applies them to WebKit's decisions.
//
// The main frame shows the page's own origin and nothing else: a page that
// could load another site would hand that site the bridge. A sub-frame may
// hold a document without an address of its own (about:, data:, blob:) or
// one of the origin; it never loads from the network, so nothing foreign is
// framed. An outside address reached by a person's click is offered to the
// program, which may open it in the system's browser.
#pragma once

#include <string_view>

namespace shell {

enum class Navigation {
  allow,         // the web view goes there
  refuse,        // it stays where it is
  open_outside,  // it stays; the address is offered to the program
};

// True when `uri` is `origin` itself or a path, query or fragment under it
// ("core://localhost" matches "core://localhost/x" but not
// "core://localhost.evil/").
bool is_on_origin(std::string_view uri, std::string_view origin);

// A navigation of any frame to `uri`, or a request for a new window, started
// by a person (`user_gesture`, a click) or by a script.
Navigation judge_navigation(std::string_view uri, std::string_view origin, bool new_window, bool user_gesture);

// Whether a response may become the main frame's document.
bool main_frame_may_show(std::string_view uri, std::string_view origin);

}  // namespace shell
