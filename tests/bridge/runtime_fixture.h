// A runtime over a fresh database with one or two fake windows, and helpers
// to post messages as the page script would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bridge/answer_script.h"
#include "bridge/record_command_table.h"
#include "bridge/runtime.h"
#include "store/database.h"
#include "store/open_books.h"
#include "tests/bridge/fakes.h"

namespace bridge_test {

inline const char* kOpenScope = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

class RuntimeTest : public testing::Test {
 protected:
  void SetUp() override {
    auto connection = store::open_database(dir.file("tamarel.db"));
    ASSERT_TRUE(connection.ok()) << connection.error();
    bridge::StateRegistry state;
    auto& db = state.emplace<store::DbConnection>(std::move(*connection));
    state.emplace<store::OpenBooks>(store::OpenBooks::local(db));
    auto created = bridge::Runtime::create({"Tamarel", "1.0.1", "core://localhost", kOpenScope}, std::move(state),
                                           bridge::record_commands(), host);
    ASSERT_TRUE(created.ok()) << created.error();
    runtime = std::move(*created);
    const std::string& script = runtime->page_script();
    // The script ends with the key as the argument of its outer function.
    const std::string tail = "\");\n";
    key = script.substr(script.size() - tail.size() - 20, 20);
    runtime->add_window(window);
  }

  // Posts `message` from `from` with the invoke key and ids 1 and 2, and
  // returns the last script the window was handed afterwards ("" if none).
  std::string post(Json message, FakeWindow& from) {
    Json envelope = {{"cmd", message.value("cmd", "")}, {"callback", 1}, {"error", 2}};
    for (auto& [name, value] : message.items()) envelope[name] = value;
    envelope["__CORE_INVOKE_KEY__"] = key;
    from.clear();
    runtime->handle_message(from, envelope.dump());
    return from.last_script();
  }
  std::string post(Json message) { return post(std::move(message), window); }

  // The answer script expected for `outcome`.
  static std::string answer(const Result<Json>& outcome) { return bridge::answer_script(1, 2, outcome); }
  static std::string success(const Json& value) { return answer(Result<Json>(value)); }
  static std::string failure(const std::string& text) { return answer(Result<Json>(make_error(text))); }

  // A "core" service request.
  static Json service(const std::string& module, Json request) {
    return Json{{"cmd", "core"}, {"__coreModule", module}, {"message", std::move(request)}};
  }

  TempDir dir;
  FakeHost host;
  FakeWindow window{"main"};
  std::unique_ptr<bridge::Runtime> runtime;
  std::string key;
};

}  // namespace bridge_test
