// The event channel through the runtime: page emits, core emits, window
// events, and emits from many threads.
#include "bridge/event_channel.h"

#include <regex>
#include <thread>

#include "tests/bridge/runtime_fixture.h"

namespace bridge_test {
namespace {

// Adds a second window to the runtime so that deliveries to pages other than the sender can be
// counted.
class EventChannelTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    runtime->add_window(second);
  }

  // Builds the body of an "emit" request; the payload and windowLabel keys are left out when not
  // given, rather than sent as null.
  Json emit(const std::string& event, std::optional<Json> payload = std::nullopt,
            std::optional<std::string> label = std::nullopt) {
    Json request = {{"cmd", "emit"}, {"event", event}};
    if (payload) request["payload"] = *payload;
    if (label) request["windowLabel"] = *label;
    return request;
  }
  // Registers a page listener from window `from` with handler 9 and returns the id read from
  // "callback(<digits>)" in the answer script.
  std::uint32_t listen(FakeWindow& from, const std::string& event, std::optional<std::string> label = std::nullopt) {
    Json request = {{"cmd", "listen"}, {"event", event}, {"handler", 9}};
    if (label) request["windowLabel"] = *label;
    const std::string script = post(service("Event", request), from);
    std::smatch id;
    // EXPECT_TRUE records a failed match but does not stop the helper.
    EXPECT_TRUE(std::regex_search(script, id, std::regex(R"(callback\((\d+)\))"))) << script;
    return static_cast<std::uint32_t>(std::stoul(id[1]));
  }
  static std::size_t deliveries(const FakeWindow& window) {
    std::size_t n = 0;
    // Counts only scripts that deliver an event, not the answers to calls; each bool adds 0 or 1.
    for (const auto& script : window.scripts()) n += script.find("deliver({event:") != std::string::npos;
    return n;
  }

  FakeWindow second{"second"};
};

TEST_F(EventChannelTest, CoreListenersRunBeforeAnyPageHearsTheEmit) {
  std::vector<std::string> seen;
  runtime->listen("core://update", [&](std::optional<std::string> payload) {
    // The core listener records how many deliveries the pages had when it ran; "after 0" shows it
    // ran before any page heard the emit.
    seen.push_back(payload.value_or("none") + " after " + std::to_string(deliveries(window) + deliveries(second)));
  });
  // Drops whatever the second window received before the test, so only this emit is counted.
  second.clear();
  EXPECT_EQ(post(service("Event", emit("core://update", Json("x")))), success(nullptr));
  // The sending window also hears its own emit.
  EXPECT_EQ(deliveries(window), 1u);
  EXPECT_EQ(deliveries(second), 1u);
  second.clear();
  post(service("Event", emit("core://update")));
  // Core listeners get the payload as JSON text, so Json("x") arrives as "\"x\"" and an emit
  // without a payload arrives as nullopt.
  EXPECT_EQ(seen, (std::vector<std::string>{"\"x\" after 0", "none after 0"}));
}

TEST_F(EventChannelTest, PageEmitCarriesTheSenderLabelAndNullForNoPayload) {
  second.clear();
  post(service("Event", emit("e")));
  const auto scripts = second.scripts();
  ASSERT_EQ(scripts.size(), 1u);
  // The emit was posted from "main", so the second window sees that label, and a missing payload
  // arrives as null.
  EXPECT_NE(scripts[0].find(R"(deliver({event:"e",windowLabel:"main",payload:null}))"), std::string::npos)
      << scripts[0];
}

TEST_F(EventChannelTest, EmitToOneWindowOrToNoneStillRunsCoreListeners) {
  int heard = 0;
  runtime->listen("e", [&](std::optional<std::string>) { ++heard; });
  second.clear();
  // A windowLabel narrows delivery to that one window.
  EXPECT_EQ(post(service("Event", emit("e", Json(1), "second"))), success(nullptr));
  EXPECT_EQ(deliveries(window), 0u);
  EXPECT_EQ(deliveries(second), 1u);
  second.clear();
  // An unknown label delivers to no window, yet the call still succeeds.
  EXPECT_EQ(post(service("Event", emit("e", Json(1), "nobody"))), success(nullptr));
  EXPECT_EQ(deliveries(window) + deliveries(second), 0u);
  // The core listener ran for both emits, whatever windows they reached.
  EXPECT_EQ(heard, 2);
}

TEST_F(EventChannelTest, OnceListenerHearsOnlyTheFirstEmit) {
  std::vector<std::string> seen;
  // Payload 1 reaches the once-only listener as the text "1".
  runtime->listen_once("core://update-install", [&](std::optional<std::string> p) { seen.push_back(*p); });
  post(service("Event", emit("core://update-install", Json(1))));
  post(service("Event", emit("core://update-install", Json(2))));
  EXPECT_EQ(seen, (std::vector<std::string>{"1"}));
}

TEST_F(EventChannelTest, FirstUnreachableWindowEndsTheEmitWithTheShellText) {
  second.gone = true;
  // The gone window's evaluate_script fails, and the emit answers with that window's error text.
  EXPECT_EQ(post(service("Event", emit("e"))), failure("the web view is gone"));
  // Listening on a page that is gone registers nothing.
  EXPECT_EQ(post(service("Event", {{"cmd", "listen"}, {"event", "core://resize"}, {"handler", 3}}), second), "");
  // The listen posted from the gone window was not registered, so this resize event reaches
  // nothing there.
  runtime->handle_window_event(window, {"core://resize", "{}"});
  EXPECT_EQ(deliveries(second), 0u);
}

TEST_F(EventChannelTest, CoreEmitReachesEveryWindowWithLabelNull) {
  // An emit made from the core carries windowLabel null.
  runtime->emit_all("core://update-status", Json{{"status", "UPTODATE"}, {"error", nullptr}});
  for (const FakeWindow* w : {&window, &second}) {
    ASSERT_EQ(w->scripts().size(), 1u);
    EXPECT_NE(w->last_script().find(
                  R"(deliver({event:"core://update-status",windowLabel:null,payload:{"status":"UPTODATE","error":null}}))"),
              std::string::npos)
        << w->last_script();
  }
}

TEST_F(EventChannelTest, WindowEventsGoOnlyToWindowsThatListen) {
  // With no page listening, window events are not delivered to any window.
  runtime->handle_window_event(window, {"core://resize", R"({"width":900,"height":700})"});
  EXPECT_EQ(deliveries(window) + deliveries(second), 0u);

  const auto id = listen(window, "core://resize");        // any window
  listen(second, "core://resize", std::string("main"));   // only main's
  listen(second, "core://focus", std::string("other"));   // another window's
  window.clear();
  second.clear();
  runtime->handle_window_event(window, {"core://resize", R"({"width":900,"height":700})"});
  // The focus listener is bound to "other", so main's focus event does not reach it, and each
  // window gets only main's resize.
  runtime->handle_window_event(window, {"core://focus", "true"});
  EXPECT_EQ(deliveries(window), 1u);
  ASSERT_EQ(deliveries(second), 1u);
  EXPECT_NE(second.last_script().find(R"(windowLabel:"main",payload:{"width":900,"height":700})"), std::string::npos)
      << second.last_script();

  // Removes main's any-window listener by the id that listen returned.
  post(service("Event", {{"cmd", "unlisten"}, {"event", "core://resize"}, {"eventId", id}}));
  window.clear();
  // Second's own listener is bound to main, so an event from second reaches neither window.
  runtime->handle_window_event(second, {"core://resize", "{}"});
  EXPECT_EQ(deliveries(window), 0u);
}

TEST_F(EventChannelTest, EmitsFromFourThreadsArriveInEachThreadsOrder) {
  constexpr int kThreads = 4;
  // 4 threads × 2500 emits gives 10000 scripts for each window.
  constexpr int kPerThread = 2500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) runtime->emit_all("core://update-download-progress", Json{{"t", t}, {"i", i}});
    });
  }
  for (auto& thread : threads) thread.join();

  for (const FakeWindow* w : {&window, &second}) {
    // next[t] is the index expected next from thread t; threads may interleave, but each thread's
    // own indices must arrive as 0, 1, 2, and so on.
    std::vector<int> next(kThreads, 0);
    const std::regex payload(R"(payload:\{"t":(\d+),"i":(\d+)\})");
    const auto scripts = w->scripts();
    ASSERT_EQ(scripts.size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (const auto& script : scripts) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(script, m, payload)) << script;
      const int t = std::stoi(m[1]);
      ASSERT_EQ(std::stoi(m[2]), next[t]) << "thread " << t << " out of order in " << w->label();
      ++next[t];
    }
    // Every thread's emits all arrived: each count ends at 2500.
    EXPECT_EQ(next, std::vector<int>(kThreads, kPerThread));
  }
}

}  // namespace
}  // namespace bridge_test
