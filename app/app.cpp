#include "app/app.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "bridge/runtime_config.h"
#include "app/background_host.h"
#include "app/file_dialogs_host.h"
#include "app/page_request.h"
#include "app/update_host.h"
#include "update/system_launcher.h"
#include "update/update_machinery.h"

namespace app {

namespace {

// WebDriver clients ask for the browser by the product name in lower case.
std::string automation_name(const std::string& product_name) {
  std::string name = product_name;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

shell::WindowConfig window_config(const core::WindowSettings& w, const std::string& origin, const shell::Icon& icon,
                                  const std::string& page_script) {
  shell::WindowConfig c;
  c.label = w.label;
  c.title = w.title;
  c.url = origin + "/";  // the page "index.html" is the origin's root
  c.origin = origin;
  c.width = w.width;
  c.height = w.height;
  c.min_width = w.min_width;
  c.min_height = w.min_height;
  c.max_width = w.max_width;
  c.max_height = w.max_height;
  c.resizable = w.resizable;
  c.maximizable = w.maximizable;
  c.minimizable = w.minimizable;
  c.closable = w.closable;
  c.decorations = w.decorations;
  c.fullscreen = w.fullscreen;
  c.maximized = w.maximized;
  c.visible = w.visible;
  c.focus = w.focus;
  c.always_on_top = w.always_on_top;
  c.skip_taskbar = w.skip_taskbar;
  c.icon = icon;
  c.init_scripts = {page_script};
  return c;
}

}  // namespace

AppBuilder& AppBuilder::invoke_handler(bridge::CommandTable commands) {
  commands_ = std::move(commands);
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventListener listener) {
  listeners_.push_back(std::move(listener));
  return *this;
}

Result<std::unique_ptr<App>> AppBuilder::build(BuildInputs inputs, const PlatformFactory& make_platform) {
  shell::PlatformOptions options;
  options.app_name = automation_name(inputs.package.product_name);
  options.app_version = core::to_string(inputs.package.version);
  options.scheme = "core";
  options.data_directory = inputs.data_directory;
  options.automation = inputs.automation;
  auto platform = make_platform(options);
  if (!platform) return make_error(platform.error());

  std::unique_ptr<App> app(new App(inputs, std::move(*platform), std::move(listeners_)));
  // Commands that ask the user for a file reach the platform's dialogs.
  state_.manage<shell::FileDialogs>(std::make_unique<FileDialogsHost>(app->platform()));
  // Commands that copy or write files do it on the worker pool.
  state_.manage<bridge::Background>(std::make_unique<BackgroundHost>(app->workers()));
  bridge::RuntimeConfig config{app->settings_.identity.product_name, core::to_string(app->settings_.identity.version),
                               app->settings_.page.origin, app->settings_.services.open_scope_source};
  // The domain commands wait on the books (a disk, a server, another
  // workstation's lock): never on the main thread.
  config.commands = bridge::RuntimeConfig::CommandThread::books_worker;
  auto runtime =
      bridge::Runtime::create(std::move(config), std::move(state_), std::move(commands_), app->bridge_host_);
  if (!runtime) return make_error(runtime.error());
  app->runtime_ = std::move(*runtime);

  if (auto created = app->create_windows(inputs); !created) return make_error(created.error());
  // The setup step: this program has none.
  if (inputs.start_updates) app->start_updates(inputs);
  return app;
}

App::App(BuildInputs inputs, std::unique_ptr<shell::Platform> platform, std::vector<WindowEventListener> listeners)
    : settings_(std::move(inputs.settings)),
      package_(std::move(inputs.package)),
      page_files_(inputs.page_files),
      platform_(std::move(platform)),
      bridge_host_(*platform_),
      listeners_(std::move(listeners)) {}

App::~App() = default;

Result<void> App::create_windows(const BuildInputs& inputs) {
  for (const core::WindowSettings& w : settings_.windows) {
    shell::WindowCallbacks callbacks;
    // All four run on the main thread.
    callbacks.on_message = [this](shell::Window& from, const std::string& text) {
      runtime_->handle_message(from, text);
    };
    callbacks.on_event = [this](shell::Window& window, const shell::WindowEvent& event) {
      on_window_event(window, event);
    };
    callbacks.on_outside_link = [this](shell::Window&, const std::string& url) { runtime_->open_outside(url); };
    callbacks.serve = [this](const std::string& url) -> std::optional<shell::Response> {
      if (!page_files_) return std::nullopt;
      return serve_page_request(*page_files_, url, settings_.page.origin);
    };
    auto window = platform_->create_window(
        window_config(w, settings_.page.origin, inputs.icon, runtime_->page_script()), std::move(callbacks));
    if (!window) return make_error(window.error());
    // The page's load only proceeds once the loop runs, so the runtime knows
    // the window before its page can post anything.
    runtime_->add_window(**window);
    windows_.push_back(*window);
  }
  return {};
}

// Main thread: the bridge delivers the event to listening pages first, then
// every global listener runs.
void App::on_window_event(shell::Window& window, const shell::WindowEvent& event) {
  runtime_->handle_window_event(window, event);
  for (const WindowEventListener& listener : listeners_) listener(*this, window, event);
}

void App::start_updates(const BuildInputs& inputs) {
  update_host_ = std::make_unique<UpdateHost>(*runtime_, *platform_, workers_);
  update_launcher_ = inputs.make_launcher ? inputs.make_launcher() : update::make_system_launcher();
  update::start_update_machinery(updater_settings(settings_, inputs.args), *update_host_, *update_launcher_);
}

void App::run() {
  platform_->run();
  exit(0);  // the loop only returns if something quit it: end like a close
}

void App::exit(int status) {
  platform_->exit(status);
  std::abort();  // unreachable: the platform ends the process
}

}  // namespace app
