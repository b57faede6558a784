// Commands that answer later: the page gets exactly one answer per call, from
// whichever thread the command answers on, and never none at all.
#include <gtest/gtest.h>

#include <thread>

#include "bridge/answer_script.h"
#include "bridge/runtime.h"
#include "tests/bridge/fakes.h"

namespace {

using namespace bridge_test;
using bridge::Later;
using bridge::Reply;

// The replies the "later" command took, for the test to answer.
struct Taken {
  // Each Reply the "later" command was given; keeping them alive leaves it to the test to decide
  // when, and whether, to answer.
  std::vector<Reply> replies;
  // When set, the command returns an error right after taking its reply.
  bool fail_after_taking = false;
};

class DeferredAnswer : public testing::Test {
 protected:
  void SetUp() override {
    bridge::StateRegistry state;
    taken = &state.emplace<Taken>();
    bridge::CommandTable table;
    table.add_function(
        "later",
        [](Taken& taken, Reply reply) -> Result<void> {
          taken.replies.push_back(reply);
          if (taken.fail_after_taking) return make_error("refused at once");
          return {};
        },
        bridge::State<Taken>{}, Later{});
    // An ordinary command that answers at once; it shows other calls are answered while "later" is
    // still open.
    table.add_function("now", []() -> Result<int> { return 7; });
    auto created = bridge::Runtime::create({"Tamarel", "1.0.1", "core://localhost", ".*"}, std::move(state),
                                           std::move(table), host);
    ASSERT_TRUE(created.ok()) << created.error();
    runtime = std::move(*created);
    const std::string& script = runtime->page_script();
    // The invoke key is the 20 characters that end 4 characters before the end of the page script;
    // for a script of 500 characters that is substr(476, 20).
    key = script.substr(script.size() - 4 - 20, 20);
    runtime->add_window(window);
  }

  // The callback and error numbers are the page's ids for the call; answer_script(callback, error,
  // result) builds the matching expected text.
  void post(const std::string& cmd, int callback, int error) {
    runtime->handle_message(
        window, Json{{"cmd", cmd}, {"callback", callback}, {"error", error}, {"__CORE_INVOKE_KEY__", key}}.dump());
  }

  FakeHost host;
  FakeWindow window{"main"};
  std::unique_ptr<bridge::Runtime> runtime;
  std::string key;
  Taken* taken = nullptr;
};

TEST_F(DeferredAnswer, ComesOnceFromAnotherThreadWhileOtherCallsAreAnswered) {
  post("later", 1, 2);
  ASSERT_EQ(taken->replies.size(), 1u);
  // A deferred call leaves the window with no script until its Reply is called.
  EXPECT_TRUE(window.scripts().empty());
  post("now", 3, 4);  // the main thread is free meanwhile
  EXPECT_EQ(window.scripts(), (std::vector<std::string>{bridge::answer_script(3, 4, Result<Json>(Json(7)))}));

  // The init-capture copies the Reply into the worker thread, which answers from there.
  std::thread worker([reply = taken->replies[0]] {
    reply(Result<Json>(Json("/tmp/copie.db")));
    // Only the first call of a Reply reaches the page; this second answer leaves no script.
    reply(Result<Json>(make_error("too late")));  // dropped
  });
  worker.join();
  // Destroying the remaining copies of an already answered Reply adds no further script.
  taken->replies.clear();  // dropping an answered reply says nothing more
  EXPECT_EQ(window.scripts(), (std::vector<std::string>{bridge::answer_script(3, 4, Result<Json>(Json(7))),
                                                        bridge::answer_script(1, 2, Result<Json>(Json("/tmp/copie.db")))}));
}

TEST_F(DeferredAnswer, AnErrorReturnedAfterTakingTheReplyAnswersAtOnce) {
  taken->fail_after_taking = true;
  post("later", 1, 2);
  // An error returned after the reply was taken is sent to the page at once.
  EXPECT_EQ(window.scripts(), (std::vector<std::string>{bridge::answer_script(1, 2, Result<Json>(make_error("refused at once")))}));
  taken->replies[0](Result<Json>(Json(1)));
  // Calling the taken reply afterwards adds nothing: the window still holds one script.
  EXPECT_EQ(window.scripts().size(), 1u);
}

TEST_F(DeferredAnswer, AReplyDroppedUnansweredStillAnswersTheCall) {
  post("later", 1, 2);
  // Destroying the last copy of a Reply that never answered sends an error naming the command.
  taken->replies.clear();
  EXPECT_EQ(window.scripts(),
            (std::vector<std::string>{bridge::answer_script(1, 2, Result<Json>(make_error("command later ended without an answer")))}));
}

TEST(Later, CannotBeHadWhereNobodyWaits) {
  bridge::CommandTable table;
  // Called from a table that is not inside a runtime, nothing is waiting for a deferred answer.
  table.add_function("later", [](Reply) -> Result<void> { return {}; }, Later{});
  bridge::StateRegistry state;
  const Json args = Json::object();
  auto outcome = (*table.find("later"))(bridge::CommandCall{"later", args, state});
  ASSERT_FALSE(outcome.ok());
  // The call fails with this text, so the lambda's successful return is never the outcome.
  EXPECT_EQ(outcome.error(), "command `later` cannot answer later here");
}

}  // namespace
