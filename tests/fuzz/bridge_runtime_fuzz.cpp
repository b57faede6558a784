// The whole bridge behind a window: the message reader, the page services
// ("core" with `__coreModule`) and the record commands, fed any message a
// page could post. An object without a key is given the invoke key (and ids
// when it has none) so that it gets past the key check.
//
// Must hold: no crash, leak or escaping exception; an unreadable message gets
// exactly one console error; one without the right key gets nothing; a routed
// one gets its answer as the last script, sent to one of its two callbacks;
// the host opens only targets the open scope allows; the same message from a
// page of another origin is refused before any service or command runs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/host.h"
#include "bridge/message.h"
#include "bridge/open_scope.h"
#include "bridge/record_command_table.h"
#include "bridge/runtime.h"
#include "core/json.h"
#include "shell/window.h"
#include "store/database.h"
#include "store/open_books.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr const char* kOrigin = "core://localhost";
constexpr const char* kOpenScope = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

class RecordingWindow : public shell::Window {
 public:
  RecordingWindow(std::string label, std::string url) : label_(std::move(label)), url_(std::move(url)) {}
  const std::string& label() const override { return label_; }
  std::string url() const override { return url_; }
  Result<void> evaluate_script(std::string script) override {
    scripts.push_back(std::move(script));
    return {};
  }
  shell::WindowState state() const override { return {}; }

  std::vector<std::string> scripts;

 private:
  std::string label_, url_;
};

class RecordingHost : public bridge::Host {
 public:
  bool ask_yes_no(const std::string&, const std::string&) override {
    ++questions;
    return true;
  }
  Result<void> open_with_default_handler(const std::string& target) override {
    opened.push_back(target);
    return {};
  }
  std::string shell_version() const override { return "2.44.0"; }

  int questions = 0;
  std::vector<std::string> opened;
};

// A runtime over a fresh in-memory database, with a window of our origin
// and one showing another site.
struct Bridge {
  RecordingHost host;
  RecordingWindow own{"main", std::string(kOrigin) + "/index.html"};
  RecordingWindow foreign{"other", "https://evil.example/index.html"};
  std::unique_ptr<bridge::Runtime> runtime;
  std::string key;

  Bridge() {
    auto connection = store::open_database(":memory:");
    fuzz::check(connection.ok(), "cannot open an in-memory database");
    bridge::StateRegistry state;
    auto& db = state.emplace<store::DbConnection>(std::move(*connection));
    state.emplace<store::OpenBooks>(store::OpenBooks::local(db));
    auto created = bridge::Runtime::create({"Tamarel", "1.0.1", kOrigin, kOpenScope}, std::move(state),
                                           bridge::record_commands(), host);
    fuzz::check(created.ok(), "cannot create the runtime");
    runtime = std::move(*created);
    // The page script ends with the 20-character key as its outer argument.
    const std::string& script = runtime->page_script();
    key = script.substr(script.size() - 4 - 20, 20);
    runtime->add_window(own);
    runtime->add_window(foreign);
  }
};

// The text to post: an object without a key gets ours (and ids when it has
// none) spliced in after its brace, so the rest of the text stays as it came;
// anything else goes as it is.
std::string message_text(const std::uint8_t* data, std::size_t size, const std::string& key) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || json.contains("__CORE_INVOKE_KEY__")) return text;
  std::string envelope = "\"__CORE_INVOKE_KEY__\":\"" + key + "\"";
  if (!json.contains("callback")) envelope += ",\"callback\":1";
  if (!json.contains("error")) envelope += ",\"error\":2";
  if (!json.empty()) envelope += ",";
  text.insert(text.find('{') + 1, envelope);
  return text;
}

bool calls_back(const std::string& script, std::uint64_t id) {
  return script.starts_with("(function(){var callback=window[\"_" + std::to_string(id) + "\"];");
}

// Posts `text` from `window` and checks the answer it gets; returns the
// answer script ("" when none is due).
std::string post(Bridge& bridge, RecordingWindow& window, const std::string& text,
                 const Result<bridge::Message>& message) {
  window.scripts.clear();
  bridge.runtime->handle_message(window, text);
  if (!message) {
    fuzz::check(window.scripts.size() == 1 && window.scripts[0].starts_with("console.error("),
                "an unreadable message did not get exactly one console error");
    return "";
  }
  if (message->invoke_key != bridge.key || message->cmd == "__initialized") {
    fuzz::check(window.scripts.empty(), "a message without the key, or the page-loaded notice, was answered");
    return "";
  }
  fuzz::check(!window.scripts.empty(), "a message got no answer: " + text);
  const std::string& answer = window.scripts.back();
  fuzz::check(calls_back(answer, message->callback) || calls_back(answer, message->error),
              "the last script answers neither callback: " + answer.substr(0, 200));
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bridge::OpenScope scope = *bridge::OpenScope::compile(kOpenScope);
  Bridge bridge;
  const std::string text = message_text(data, size, bridge.key);
  const auto message = bridge::parse_message(text);

  const std::string refused = post(bridge, bridge.foreign, text, message);
  if (!refused.empty())
    fuzz::check(refused.find("no access scope is defined for window `other`") != std::string::npos,
                "a message from another origin was not refused: " + refused.substr(0, 200));
  fuzz::check(bridge.host.opened.empty() && bridge.host.questions == 0,
              "a page of another origin reached the host");

  post(bridge, bridge.own, text, message);
  for (const std::string& target : bridge.host.opened)
    fuzz::check(scope.allows(target), "opened a target outside the open scope: " + target);
  return 0;
}
