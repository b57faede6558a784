// The application builder with a platform double: what the window is built
// from, how its callbacks are wired, and how a close request ends the run.
#include "app/app.h"

#include <gtest/gtest.h>

#include "app/icon.h"
#include "tests/core/brotli_fixture.h"

namespace app {
namespace {

struct ExitRequested {
  int status;
};

// A window double that keeps the config and callbacks it was built with, so tests can read what
// the builder asked for and call the callbacks themselves, as the platform would.
class FakeWindow final : public shell::Window {
 public:
  FakeWindow(shell::WindowConfig config, shell::WindowCallbacks callbacks)
      : config(std::move(config)), callbacks(std::move(callbacks)) {}
  const std::string& label() const override { return config.label; }
  std::string url() const override { return config.url; }
  // Records the script instead of running it and always succeeds, so tests can later see what was
  // sent to the page.
  Result<void> evaluate_script(std::string script) override {
    scripts.push_back(std::move(script));
    return {};
  }
  shell::WindowState state() const override { return {}; }

  shell::WindowConfig config;
  shell::WindowCallbacks callbacks;
  std::vector<std::string> scripts;
};

// A platform double: it owns every window it creates and hands back a raw pointer to the newest
// one. `run` returns at once, so building never enters an event loop. `run_on_main` runs the task
// inline. Both file dialogs answer at once with no path.
class FakePlatform final : public shell::Platform {
 public:
  Result<shell::Window*> create_window(const shell::WindowConfig& config, shell::WindowCallbacks callbacks) override {
    windows.push_back(std::make_unique<FakeWindow>(config, std::move(callbacks)));
    return static_cast<shell::Window*>(windows.back().get());
  }
  void run() override {}
  // Throwing keeps the [[noreturn]] promise without ending the test process, and hands the status
  // to the test that catches it.
  [[noreturn]] void exit(int status) override { throw ExitRequested{status}; }
  void run_on_main(std::function<void()> task) override { task(); }
  bool ask_yes_no(const std::string&, const std::string&) override { return false; }
  Result<void> open_with_default_handler(const std::string&) override { return {}; }
  std::string version() const override { return "fake 1"; }
  void choose_file_to_save(const shell::FileDialog&, shell::FileChoice done) override { done(std::nullopt); }
  void choose_file_to_open(const shell::FileDialog&, shell::FileChoice done) override { done(std::nullopt); }

  std::vector<std::unique_ptr<FakeWindow>> windows;
};

class AppTest : public ::testing::Test {
 protected:
  // The table holds only /index.html, so every page request in these tests is answered with that
  // one document.
  AppTest() { table_.add("/index.html", "<!doctype html><title>Tamarel</title>"); }

  // Builds with the shipped settings and the close listener of the program.
  Result<std::unique_ptr<App>> build(AppBuilder& builder) {
    // `files_` is a fixture member so that the `page_files` pointer taken on the next lines still
    // points at live files after `build` returns.
    files_ = table_.files();
    BuildInputs inputs;
    inputs.settings = *core::make_app_settings();
    inputs.package = *core::make_package_info();
    inputs.page_files = &*files_;
    inputs.icon = draw_app_icon(32);
    inputs.start_updates = false;  // no network in unit tests
    inputs.data_directory = "/tmp/data/com.tamarel";
    // The factory copies the options the builder passes and keeps a raw pointer to the fake before
    // ownership moves into the App, so tests can inspect both afterwards.
    return builder.build(std::move(inputs), [this](const shell::PlatformOptions& options) {
      options_ = options;
      auto platform = std::make_unique<FakePlatform>();
      platform_ = platform.get();
      return Result<std::unique_ptr<shell::Platform>>(std::move(platform));
    });
  }

  static void add_close_listener(AppBuilder& builder) {
    builder.on_window_event([](App& app, shell::Window&, const shell::WindowEvent& event) {
      if (event.name == "core://close-requested") app.exit(0);
    });
  }

  core::testing::FileTable table_;
  std::optional<core::EmbeddedFiles> files_;
  shell::PlatformOptions options_;
  FakePlatform* platform_ = nullptr;
};

TEST_F(AppTest, BuildsTheMainWindowFromTheSettings) {
  AppBuilder builder;
  auto app = build(builder);
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(options_.scheme, "core");
  EXPECT_EQ(options_.app_name, "tamarel");
  EXPECT_EQ(options_.app_version, "1.0.1");
  EXPECT_EQ(options_.data_directory, "/tmp/data/com.tamarel");
  EXPECT_FALSE(options_.automation);

  // Exactly one window is built, and it is the only one the later tests look at.
  ASSERT_EQ(platform_->windows.size(), 1u);
  const shell::WindowConfig& c = platform_->windows[0]->config;
  EXPECT_EQ(c.label, "main");
  EXPECT_EQ(c.title, "Tamarel");
  EXPECT_EQ(c.url, "core://localhost/");
  EXPECT_EQ(c.origin, "core://localhost");  // the only origin the window may show
  EXPECT_EQ(std::make_pair(c.width, c.height), std::make_pair(1200, 800));
  EXPECT_EQ(c.min_width, 800);
  EXPECT_EQ(c.min_height, 600);
  EXPECT_FALSE(c.max_width || c.max_height);
  EXPECT_TRUE(c.resizable && c.decorations && c.visible);
  ASSERT_TRUE(c.icon);
  // 4096 equals 32 × 32 × 4, that is four RGBA bytes for each pixel of the 32-pixel icon drawn in
  // `build`.
  EXPECT_EQ(c.icon->rgba.size(), 4096u);
  // The bridge's page script is the one document-start script.
  ASSERT_EQ(c.init_scripts.size(), 1u);
  EXPECT_EQ(c.init_scripts[0], (*app)->runtime().page_script());
  EXPECT_FALSE(c.init_scripts[0].empty());
}

TEST_F(AppTest, ServesThePageOriginFromTheEmbeddedFiles) {
  AppBuilder builder;
  auto app = build(builder);
  ASSERT_TRUE(app);
  const auto& serve = platform_->windows[0]->callbacks.serve;
  // The table has no "/stock", yet the document still comes back, typed "text/html".
  auto response = serve("core://localhost/stock");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, "<!doctype html><title>Tamarel</title>");
  EXPECT_EQ(response->content_type, "text/html");
}

TEST_F(AppTest, CloseRequestEndsTheProcessWithStatusZero) {
  AppBuilder builder;
  add_close_listener(builder);
  auto app = build(builder);
  ASSERT_TRUE(app);
  FakeWindow& window = *platform_->windows[0];
  // None of these events is a close request, so the listener must let each of them through without
  // exiting.
  for (const char* other : {"core://resize", "core://focus", "core://blur", "core://destroyed"}) {
    EXPECT_NO_THROW(window.callbacks.on_event(window, shell::WindowEvent{other, "null"})) << other;
  }
  try {
    window.callbacks.on_event(window, shell::WindowEvent{"core://close-requested", "null"});
    // This line runs only if `on_event` returned normally, which means the listener never reached
    // `exit`.
    FAIL() << "the close request did not end the process";
  } catch (const ExitRequested& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

TEST_F(AppTest, ListenersRunInOrderAfterTheBridge) {
  AppBuilder builder;
  std::vector<std::string> seen;
  builder.on_window_event([&](App&, shell::Window& w, const shell::WindowEvent& e) {
    seen.push_back("first " + w.label() + " " + e.name);
  });
  builder.on_window_event([&](App&, shell::Window&, const shell::WindowEvent& e) { seen.push_back("second " + e.name); });
  auto app = build(builder);
  ASSERT_TRUE(app);
  FakeWindow& window = *platform_->windows[0];
  window.callbacks.on_event(window, shell::WindowEvent{"core://focus", "null"});
  // Both listeners saw the event in the order they were registered, and the first one was handed
  // the window labelled "main".
  EXPECT_EQ(seen, (std::vector<std::string>{"first main core://focus", "second core://focus"}));
}

// No page files or icon are given here: the factory fails first, and its text comes back word for
// word as the build's error.
TEST_F(AppTest, PlatformFailureFailsTheBuildWithItsText) {
  AppBuilder builder;
  BuildInputs inputs;
  inputs.settings = *core::make_app_settings();
  inputs.package = *core::make_package_info();
  inputs.start_updates = false;
  auto app = builder.build(std::move(inputs), [](const shell::PlatformOptions&) {
    return Result<std::unique_ptr<shell::Platform>>(make_error("cannot open the display (DISPLAY is not set)"));
  });
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error(), "cannot open the display (DISPLAY is not set)");
}

}  // namespace
}  // namespace app
