// The application builder and the built application.
//
// Start-up fills the builder (shared state, the command table, global
// window-event listeners), then builds: the platform and its event loop, the
// bridge runtime, every window of the settings with its page, and the update
// machinery. The built application runs the loop until the process ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/runtime.h"
#include "bridge/state_registry.h"
#include "app/bridge_host.h"
#include "core/embedded_files.h"
#include "core/settings.h"
#include "shell/platform.h"
#include "shell/worker_pool.h"

namespace update {
class Launcher;
}

namespace app {

class App;
class UpdateHost;

// Called on the main thread for every event of every window, after the
// shell's own handling (the bridge's delivery to listening pages).
using WindowEventListener = std::function<void(App& app, shell::Window& window, const shell::WindowEvent& event)>;

// Makes the platform backend; shell::make_platform in the program.
using PlatformFactory =
    std::function<Result<std::unique_ptr<shell::Platform>>(const shell::PlatformOptions& options)>;

// Everything the build takes besides the builder's own contents.
struct BuildInputs {
  core::AppSettings settings;
  core::PackageInfo package;
  const core::EmbeddedFiles* page_files = nullptr;  // must outlive the application
  shell::Icon icon;
  bool automation = false;          // the "--automation" start (end-to-end tests)
  bool start_updates = true;        // off in tests that must not reach the network
  std::vector<std::string> args;    // start arguments without the program path
  std::optional<std::string> data_directory;  // web view data; none: WebKit's default
  // Makes the updater's launcher; none: the platform's (update/system_launcher.h).
  std::function<std::unique_ptr<update::Launcher>()> make_launcher;
};

class AppBuilder {
 public:
  // Default contents: no shared state, a command table that knows no
  // command, no listener.
  AppBuilder() = default;

  // Builds the shared state of type T in place; a second value of one type
  // ends the process (see bridge::StateRegistry).
  template <class T, class... Args>
  T& manage(Args&&... args) {
    return state_.emplace<T>(std::forward<Args>(args)...);
  }

  // Replaces the command table.
  AppBuilder& invoke_handler(bridge::CommandTable commands);

  // Adds a global window-event listener.
  AppBuilder& on_window_event(WindowEventListener listener);

  // Main thread. Creates the platform (its event loop), the bridge runtime,
  // every window of the settings with its web view (starting its page load),
  // runs the empty setup step and starts the update machinery. Fails with the
  // platform's or the runtime's text; then no window exists. The builder is
  // left empty.
  Result<std::unique_ptr<App>> build(BuildInputs inputs, const PlatformFactory& make_platform = shell::make_platform);

 private:
  bridge::StateRegistry state_;
  bridge::CommandTable commands_;
  std::vector<WindowEventListener> listeners_;
};

class App {
 public:
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Main thread: runs the event loop; the process ends inside it.
  [[noreturn]] void run();

  // Ends the process at once with `status`: no loop unwinding, no further
  // listener or command.
  [[noreturn]] void exit(int status);

  const core::AppSettings& settings() const { return settings_; }
  const core::PackageInfo& package() const { return package_; }
  shell::Platform& platform() { return *platform_; }
  bridge::Runtime& runtime() { return *runtime_; }
  shell::WorkerPool& workers() { return workers_; }
  const std::vector<shell::Window*>& windows() const { return windows_; }

 private:
  friend class AppBuilder;
  App(BuildInputs inputs, std::unique_ptr<shell::Platform> platform, std::vector<WindowEventListener> listeners);

  Result<void> create_windows(const BuildInputs& inputs);
  void on_window_event(shell::Window& window, const shell::WindowEvent& event);
  void start_updates(const BuildInputs& inputs);

  core::AppSettings settings_;
  core::PackageInfo package_;
  const core::EmbeddedFiles* page_files_;
  std::unique_ptr<shell::Platform> platform_;
  BridgeHost bridge_host_;
  std::unique_ptr<bridge::Runtime> runtime_;
  std::vector<WindowEventListener> listeners_;
  std::vector<shell::Window*> windows_;  // owned by the platform
  shell::WorkerPool workers_;            // threads start on first use
  std::unique_ptr<UpdateHost> update_host_;
  std::unique_ptr<update::Launcher> update_launcher_;
};

}  // namespace app
