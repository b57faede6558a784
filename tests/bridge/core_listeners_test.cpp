// Core listeners: persistent, once-only, bound to a window, re-entrant use.
#include "bridge/core_listeners.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace bridge {
namespace {

class CoreListenersTest : public testing::Test {
 protected:
  IdGenerator ids = std::move(IdGenerator::create().value());
  CoreListeners listeners{ids};
  std::vector<std::string> calls;

  CoreHandler record(const std::string& name) {
    return [this, name](std::optional<std::string> payload) { calls.push_back(name + ":" + payload.value_or("none")); };
  }
};

TEST_F(CoreListenersTest, PersistentRunsEveryTimeOnceOnlyRunsOnce) {
  listeners.listen("e", std::nullopt, false, record("always"));
  listeners.listen("e", std::nullopt, true, record("once"));
  listeners.listen("other", std::nullopt, false, record("other"));
  listeners.trigger("e", "main", "1");
  listeners.trigger("e", "main", std::nullopt);
  EXPECT_EQ(calls, (std::vector<std::string>{"always:1", "once:1", "always:none"}));
}

TEST_F(CoreListenersTest, BoundListenerHearsOnlyItsWindow) {
  listeners.listen("e", std::string("main"), false, record("main"));
  listeners.listen("e", std::string("other"), true, record("other-once"));
  listeners.trigger("e", "main", "1");
  listeners.trigger("e", std::nullopt, "2");
  listeners.trigger("e", "other", "3");
  listeners.trigger("e", "other", "4");
  // The once-only listener of "other" is not used up by events of "main".
  EXPECT_EQ(calls, (std::vector<std::string>{"main:1", "other-once:3"}));
}

TEST_F(CoreListenersTest, UnlistenRemoves) {
  const auto id = listeners.listen("e", std::nullopt, false, record("gone"));
  listeners.listen("e", std::nullopt, false, record("kept"));
  listeners.unlisten(id);
  listeners.trigger("e", "main", "1");
  EXPECT_EQ(calls, (std::vector<std::string>{"kept:1"}));
}

TEST_F(CoreListenersTest, HandlerRegisteringAndTriggeringWhileItRunsDoesNotDeadlock) {
  // The self-update registers its install listener from inside a handler.
  listeners.listen("check", std::nullopt, false, [this](std::optional<std::string>) {
    calls.push_back("check");
    listeners.listen("check", std::nullopt, true, record("added"));
    listeners.listen("install", std::nullopt, true, record("install"));
    listeners.trigger("install", "main", "now");
    calls.push_back("check-end");
  });
  listeners.trigger("check", "main", "1");
  // The registration and the nested trigger ran after the first trigger ended,
  // in the order they were made; the listener added during the trigger did
  // not hear that same trigger.
  EXPECT_EQ(calls, (std::vector<std::string>{"check", "check-end", "install:now"}));
  listeners.trigger("check", "main", "2");
  EXPECT_EQ(calls, (std::vector<std::string>{"check", "check-end", "install:now", "check", "check-end", "added:2",
                                             "install:now"}));
}

TEST_F(CoreListenersTest, RegistrationsFromManyThreadsAreAllKept) {
  std::atomic<int> heard{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        listeners.listen("e", std::nullopt, false, [&](std::optional<std::string>) { ++heard; });
        listeners.trigger("unrelated", std::nullopt, std::nullopt);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  listeners.trigger("e", "main", std::nullopt);
  EXPECT_EQ(heard.load(), 1000);
}

}  // namespace
}  // namespace bridge
