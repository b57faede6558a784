// Lets a WebDriver session (WebKitWebDriver) drive the window, for the
// end-to-end tests. Only the "--automation" start enables it.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace shell::gtk {

// Main thread, before the loop runs. Allows automation on `context`; when a
// session starts it is told the application's name and version ("1.0.1") and
// is given `main_view()` whenever it asks for a view. That view must have
// been created with "is-controlled-by-automation" set.
void allow_automation(WebKitWebContext* context, const std::string& app_name, const std::string& app_version,
                      std::function<WebKitWebView*()> main_view);

}  // namespace shell::gtk
