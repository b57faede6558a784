// The platform backend behind the window shell: everything that needs GTK and
// WebKit (or, one day, WebView2) sits behind this one interface. The backend
// for this platform is in shell/gtk/.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "shell/file_dialog.h"
#include "shell/window.h"

namespace shell {

// Something that happened to a window, named as the page sees it
// ("core://resize", "core://close-requested", ...), with a JSON payload text.
struct WindowEvent {
  std::string name;
  std::string payload_json = "null";
};

// A response to a request for the page's own origin.
struct Response {
  int status = 200;
  std::string reason = "OK";
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

struct WindowConfig {
  std::string label;
  std::string title;
  std::string url;  // first page to load, e.g. "core://localhost/"
  // The page's own origin ("core://localhost"): the only one the main frame
  // may show and the only one the init scripts run on (navigation_policy.h).
  std::string origin;
  int width = 800;
  int height = 600;
  std::optional<int> min_width, min_height;
  std::optional<int> max_width, max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  std::optional<Icon> icon;
  // Scripts run at document start in the top frame of every page of
  // `origin`, in order.
  std::vector<std::string> init_scripts;
};

// What a window tells the program. All callbacks run on the main thread.
struct WindowCallbacks {
  // A message posted by a page through the page-to-host channel.
  std::function<void(Window&, const std::string& text)> on_message;
  // A window event, after the backend's own handling of it.
  std::function<void(Window&, const WindowEvent&)> on_event;
  // An outside address a person clicked in the page; the window stayed on
  // its page and nothing was opened (the program may open it elsewhere).
  std::function<void(Window&, const std::string& url)> on_outside_link;
  // A request for the page's own origin (full address, e.g.
  // "core://localhost/assets/x.js"); nothing means the load fails.
  std::function<std::optional<Response>(const std::string& url)> serve;
};

struct PlatformOptions {
  std::string app_name;     // shown by the automation session
  std::string app_version;
  std::string scheme = "core";  // the page origin's scheme
  std::optional<std::string> data_directory;  // web view data; none: default
  bool automation = false;  // let a WebDriver session control the window
};

// The native file dialogs (shell/file_dialog.h) are part of the backend.
class Platform : public FileDialogs {
 public:
  virtual ~Platform() = default;

  // Creates a window with its web view and starts loading its page.
  // Main thread only. The window lives until the process ends.
  virtual Result<Window*> create_window(const WindowConfig& config,
                                        WindowCallbacks callbacks) = 0;

  // Runs the event loop on the main thread until the process ends.
  virtual void run() = 0;

  // Ends the process at once with the given status: no loop unwinding, no
  // further listener or command.
  [[noreturn]] virtual void exit(int status) = 0;

  // Runs `task` on the main thread, in the order of the calls.
  virtual void run_on_main(std::function<void()> task) = 0;

  // A native question box with Yes and No buttons, modal to the first window.
  // Callable from any thread: a worker waits for the answer while the main
  // thread shows the box. True means Yes.
  virtual bool ask_yes_no(const std::string& title, const std::string& message) = 0;

  // Opens a target (URL, mailto:, tel:) with the system's default handler,
  // without any shell in between.
  virtual Result<void> open_with_default_handler(const std::string& target) = 0;

  // The backend's own version text (for the "App" service).
  virtual std::string version() const = 0;
};

// The backend of this platform. Fails (with the backend's text) when there is
// no display or the web view cannot be created.
Result<std::unique_ptr<Platform>> make_platform(const PlatformOptions& options);

// Before any window exists (main thread): a native message box with one
// button per entry of `choices` ("_" before a letter makes it the button's
// Alt shortcut), the one at `default_choice` focused.
// Answers the index of the button pressed; nullopt when the box was closed
// without a choice. Fails when no display can be opened.
Result<std::optional<int>> ask_before_window(const std::string& title, const std::string& message,
                                             const std::vector<std::string>& choices, int default_choice);

}  // namespace shell
