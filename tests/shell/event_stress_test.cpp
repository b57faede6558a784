// Core events under load in the real web view: four threads emit 10,000
// events at once through the bridge runtime to a page listener of a real
// GTK window (on a private Xvfb). The page hands back what it heard, and each
// thread's events must be there, once each, in the order that thread sent
// them. The bridge's own tests prove the same with a window double; this one
// covers the shell's script queue and WebKit's evaluation.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/runtime.h"
#include "core/json.h"
#include "shell/platform.h"
#include "tests/process/x_display.h"

namespace {

constexpr int kThreads = 4;
constexpr int kEventsPerThread = 2500;
constexpr int kLimitSeconds = 20;

// The page: listens to "stress" through the event service, keeps every
// payload, and on the end marker posts them all back as one message.
constexpr const char* kPage = R"(<!doctype html><meta charset="utf-8"><title>stress</title><script>
const heard = [];
const report = (value) => window.ipc.postMessage(JSON.stringify({ stress: value }));
const handler = window.__CORE__.transformCallback((e) => {
  if (e.payload.end) report(heard);
  else heard.push([e.payload.thread, e.payload.seq]);
}, false);
const ready = window.__CORE__.transformCallback(() => report('listening'), true);
const failed = window.__CORE__.transformCallback((error) => report('error: ' + error), true);
window.__CORE_IPC__({ cmd: 'core', callback: ready, error: failed, __coreModule: 'Event',
                      message: { cmd: 'listen', event: 'stress', windowLabel: null, handler } });
</script>)";

class NoHost final : public bridge::Host {
 public:
  bool ask_yes_no(const std::string&, const std::string&) override { return false; }
  Result<void> open_with_default_handler(const std::string&) override { return make_error("not here"); }
  std::string shell_version() const override { return "test"; }
};

// Empty when `seqs` is exactly 0, 1, ..., count - 1; otherwise where it first
// differs (an event lost, repeated or out of order).
std::string first_fault(const std::vector<int>& seqs, int count) {
  for (int i = 0; i < count; ++i) {
    if (i >= static_cast<int>(seqs.size())) return "only " + std::to_string(seqs.size()) + " events arrived";
    if (seqs[i] != i) return "event " + std::to_string(i) + " arrived as " + std::to_string(seqs[i]);
  }
  if (static_cast<int>(seqs.size()) > count) return std::to_string(seqs.size()) + " events arrived";
  return "";
}

// Main thread: ends the loop that platform->run() is running.
gboolean quit_loop(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

class EventStress : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISPLAY", xvfb_.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    shell::PlatformOptions options;
    options.app_name = "stress";
    options.scheme = "core";
    auto platform = shell::make_platform(options);
    ASSERT_TRUE(platform) << platform.error();
    platform_ = std::move(*platform);
    auto runtime = bridge::Runtime::create({"Stress", "1.0.0", "core://localhost", "^$"}, {}, {}, host_);
    ASSERT_TRUE(runtime) << runtime.error();
    runtime_ = std::move(*runtime);
  }

  void TearDown() override {
    for (std::thread& t : emitters_) t.join();
    if (coordinator_.joinable()) coordinator_.join();
  }

  // Main thread (a message handler): four emitters at once, then the end
  // marker from a fifth thread once all four are done, so it comes last.
  void start_emitting() {
    for (int t = 0; t < kThreads; ++t) {
      emitters_.emplace_back([this, t] {
        for (int i = 0; i < kEventsPerThread; ++i) runtime_->emit_all("stress", Json{{"thread", t}, {"seq", i}});
      });
    }
    coordinator_ = std::thread([this] {
      for (std::thread& t : emitters_) t.join();
      emitters_.clear();
      runtime_->emit_all("stress", Json{{"end", true}});
    });
  }

  // Main thread: the test page's reports; every other message is the bridge's.
  void on_message(shell::Window& from, const std::string& text) {
    Json message = Json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("stress")) return runtime_->handle_message(from, text);
    const Json& value = message["stress"];
    if (value == "listening") return start_emitting();
    report_ = value;
    quit_loop(nullptr);
  }

  process_testing::Xvfb xvfb_;
  NoHost host_;
  std::unique_ptr<shell::Platform> platform_;
  std::unique_ptr<bridge::Runtime> runtime_;
  std::vector<std::thread> emitters_;
  std::thread coordinator_;
  std::optional<Json> report_;
};

TEST_F(EventStress, FourThreadsReachThePageInTheirOwnOrderWithNoneLostOrRepeated) {
  shell::WindowConfig config;
  config.label = "main";
  config.title = "stress";
  config.url = "core://localhost/";
  config.origin = "core://localhost";
  config.init_scripts = {runtime_->page_script()};
  shell::WindowCallbacks callbacks;
  callbacks.on_message = [this](shell::Window& from, const std::string& text) { on_message(from, text); };
  callbacks.serve = [](const std::string& url) -> std::optional<shell::Response> {
    if (url != "core://localhost/") return std::nullopt;
    return shell::Response{200, "OK", "text/html", {}, kPage};
  };
  auto window = platform_->create_window(config, std::move(callbacks));
  ASSERT_TRUE(window) << window.error();
  runtime_->add_window(**window);

  g_timeout_add_seconds(kLimitSeconds, &quit_loop, nullptr);
  platform_->run();

  ASSERT_TRUE(report_) << "the page reported nothing within " << kLimitSeconds << " s";
  ASSERT_TRUE(report_->is_array()) << report_->dump();
  std::vector<std::vector<int>> per_thread(kThreads);
  for (const Json& event : *report_) per_thread.at(event.at(0).get<int>()).push_back(event.at(1).get<int>());
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(first_fault(per_thread[t], kEventsPerThread), "") << "thread " << t;
}

}  // namespace
