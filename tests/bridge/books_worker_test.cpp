// The domain commands on the books' worker: the main thread hands them over
// and goes on serving the page; they run one at a time, in the order the page
// sent them, off the main thread, and each still gets exactly one answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "bridge/answer_script.h"
#include "bridge/record_command_table.h"
#include "bridge/runtime.h"
#include "store/database.h"
#include "store/open_books.h"
#include "tests/bridge/fakes.h"

namespace {

using namespace bridge_test;
using bridge::answer_script;

// A command the test holds until it lets it go, and what each command saw.
struct Gate {
  std::promise<void> opened;
  std::shared_future<void> open = opened.get_future().share();
  std::mutex mutex;
  std::vector<std::string> ran;  // the commands' names, in the order they ran
  std::vector<std::thread::id> threads;

  std::vector<std::string> names() {
    std::lock_guard lock(mutex);
    return ran;
  }

  void note(const std::string& name) {
    std::lock_guard lock(mutex);
    ran.push_back(name);
    threads.push_back(std::this_thread::get_id());
  }
};

class BooksWorker : public testing::Test {
 protected:
  void SetUp() override {
    auto connection = store::open_database(dir.file("tamarel.db"));
    ASSERT_TRUE(connection.ok()) << connection.error();
    bridge::StateRegistry state;
    gate = &state.emplace<Gate>();
    auto& db = state.emplace<store::DbConnection>(std::move(*connection));
    state.emplace<store::OpenBooks>(store::OpenBooks::local(db));
    bridge::CommandTable table = bridge::record_commands();
    table.add_function(
        "held",
        [](Gate& gate) -> Result<int> {
          gate.note("held");
          gate.open.wait();
          return 1;
        },
        bridge::State<Gate>{});
    table.add_function(
        "next",
        [](Gate& gate) -> Result<int> {
          gate.note("next");
          return 2;
        },
        bridge::State<Gate>{});
    table.add_function("throws", []() -> Result<int> { throw std::runtime_error("a bug"); });
    table.add_function(
        "later_from_elsewhere",
        [](bridge::Reply reply) -> Result<void> {
          std::thread([reply] { reply(Result<Json>(Json("done"))); }).detach();
          return {};
        },
        bridge::Later{});
    bridge::RuntimeConfig config{"Tamarel", "1.0.1", "core://localhost", ".*"};
    config.commands = bridge::RuntimeConfig::CommandThread::books_worker;
    auto created = bridge::Runtime::create(std::move(config), std::move(state), std::move(table), host);
    ASSERT_TRUE(created.ok()) << created.error();
    runtime = std::move(*created);
    const std::string& script = runtime->page_script();
    key = script.substr(script.size() - 4 - 20, 20);
    runtime->add_window(window);
  }

  void TearDown() override {
    release();  // a failed test must not leave the worker waiting
  }

  void release() {
    if (!released) gate->opened.set_value();
    released = true;
  }

  // Posts `cmd` with `args` and the ids `id` and `id + 1`.
  void post(const std::string& cmd, int id, Json args = Json::object()) {
    args["cmd"] = cmd;
    args["callback"] = id;
    args["error"] = id + 1;
    args["__CORE_INVOKE_KEY__"] = key;
    runtime->handle_message(window, args.dump());
  }

  // The window's scripts once it holds `count` of them (or after 10 s).
  std::vector<std::string> scripts(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (window.scripts().size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return window.scripts();
  }

  static std::string answer(int id, const Result<Json>& outcome) { return answer_script(id, id + 1, outcome); }

  TempDir dir;
  FakeHost host;
  FakeWindow window{"main"};
  std::unique_ptr<bridge::Runtime> runtime;
  std::string key;
  Gate* gate = nullptr;
  bool released = false;
};

// The main thread answers the page's services and refuses unknown commands
// while a command waits on the books; the commands queued behind the waiting
// one run after it, on the same thread, which is not the main thread.
TEST_F(BooksWorker, TheMainThreadAnswersWhileACommandWaitsAndTheQueueKeepsItsOrder) {
  post("held", 1);
  post("next", 3);
  post("core", 5, {{"__coreModule", "App"}, {"message", {{"cmd", "getAppVersion"}}}});
  post("nowhere", 7);
  // Answered before handle_message returned: neither waited for "held".
  EXPECT_EQ(window.scripts(), (std::vector<std::string>{answer(5, Json("1.0.1")),
                                                        answer(7, make_error("command nowhere not found"))}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (gate->names().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(gate->names(), std::vector<std::string>{"held"});  // "next" waits its turn

  release();
  const auto answered = scripts(4);
  ASSERT_EQ(answered.size(), 4u);
  EXPECT_EQ(answered[2], answer(1, Json(1)));
  EXPECT_EQ(answered[3], answer(3, Json(2)));
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->ran, (std::vector<std::string>{"held", "next"}));
  EXPECT_EQ(gate->threads[0], gate->threads[1]);
  EXPECT_NE(gate->threads[0], std::this_thread::get_id());
}

// What the six record commands promise: a list sent right after an add, with
// no wait for the add's answer, sees the add; a refused add keeps its text.
TEST_F(BooksWorker, AListSentAfterAnAddSeesTheAdd) {
  release();
  const Json article = {{"code", "A-1"},         {"nom", "Riz"}, {"quantite", 12}, {"seuil_min", 3},
                        {"prix_unitaire", 1500}, {"categorie", "Alimentation"}};
  post("add_article", 1, {{"article", article}});
  post("get_articles", 3);
  post("add_article", 5, {{"article", article}});
  post("add_article", 7);
  const auto answered = scripts(4);
  ASSERT_EQ(answered.size(), 4u);
  EXPECT_EQ(answered[0], answer(1, Json("Article ajouté avec succès")));
  EXPECT_NE(answered[1].find(R"(callback([{"id":1,"code":"A-1",)"), std::string::npos) << answered[1];
  EXPECT_EQ(answered[2], answer(5, make_error("UNIQUE constraint failed: articles.code")));
  EXPECT_EQ(answered[3], answer(7, make_error("invalid args `article` for command `add_article`: command add_article "
                                              "missing required key article")));
}

// A command that throws still answers, and the worker serves the next one.
// A command that hands its reply to yet another thread answers from there.
TEST_F(BooksWorker, ACommandThatThrowsOrAnswersLaterStillAnswersOnce) {
  release();
  post("throws", 1);
  post("later_from_elsewhere", 3);
  post("next", 5);
  const auto answered = scripts(3);
  ASSERT_EQ(answered.size(), 3u);
  EXPECT_EQ(answered[0], answer(1, make_error("command throws ended without an answer")));
  EXPECT_NE(std::find(answered.begin(), answered.end(), answer(3, Json("done"))), answered.end());
  EXPECT_NE(std::find(answered.begin(), answered.end(), answer(5, Json(2))), answered.end());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(window.scripts().size(), 3u);  // nothing twice
}

// Commands still queued when the runtime goes run and answer first: the
// runtime never leaves a page's promise hanging, nor a worker using state it
// destroyed.
TEST_F(BooksWorker, CommandsStillQueuedAnswerBeforeTheRuntimeGoes) {
  post("held", 1);
  post("next", 3);
  std::thread opener([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release();
  });
  runtime.reset();
  opener.join();
  EXPECT_EQ(window.scripts(), (std::vector<std::string>{answer(1, Json(1)), answer(3, Json(2))}));
}

}  // namespace
