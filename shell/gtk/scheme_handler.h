// The page's own scheme ("core") on a web context: registered as secure and
// CORS-enabled (not local: local schemes break history.pushState), with
// every request answered by the window whose view asked.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/platform.h"

namespace shell::gtk {

// Finds the answer for one request: the requesting view and the full address.
using SchemeServer = std::function<std::optional<Response>(WebKitWebView* view, const std::string& uri)>;

// Registers `scheme` on `context`; `serve` lives as long as the context.
// Main thread, before any view of the context loads a page.
void register_page_scheme(WebKitWebContext* context, const std::string& scheme, SchemeServer serve);

}  // namespace shell::gtk
