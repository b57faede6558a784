// The built-in page services: routing, permitted and refused operations,
// unknown services and the open scope.
#include "bridge/services.h"

#include "bridge/open_scope.h"
#include "tests/bridge/runtime_fixture.h"

namespace bridge_test {
namespace {

// Suffix appended to each refused operation's key, naming the allowlist reference.
const std::string kReference = std::string(" API not in the allowlist (") + bridge::kAllowlistReference + ")";

struct ServiceCase {
  const char* name;
  const char* module;
  const char* request;  // the "message" object
  Result<Json> outcome;
};

// Seeds the state that the Window service reads back; the monitor is 1920x1080 at scale 2.0.
class ServiceMessages : public RuntimeTest, public testing::WithParamInterface<ServiceCase> {
 protected:
  void SetUp() override {
    // The fixture's SetUp runs first, so the window and runtime exist before their state is
    // changed.
    RuntimeTest::SetUp();
    window.state_value.title = "Tamarel";
    window.state_value.inner_size = {1200, 800};
    window.state_value.maximized = true;
    window.state_value.theme = "dark";
    window.state_value.current_monitor = shell::Monitor{"HDMI-1", {0, 0}, {1920, 1080}, 2.0};
  }
};

TEST_P(ServiceMessages, GetTheirAnswer) {
  // service() wraps the request as the "message" of a "core" command, with __coreModule set to
  // module.
  EXPECT_EQ(post(service(GetParam().module, Json::parse(GetParam().request))), answer(GetParam().outcome));
}

Result<Json> error(const std::string& text) { return make_error(text); }
// Refused operations name their allowlist key, such as "app > hide", followed by kReference.
Result<Json> refused(const std::string& key) { return make_error(key + kReference); }
// Answer for a module that is not enabled at all, as opposed to an operation of an enabled module
// being refused.
Result<Json> unknown_service(const std::string& name) {
  return make_error("The `" + name + "` module is not enabled. You must enable one of its APIs in the allowlist.");
}
const char* kBadName = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
const char* kBadLabel = "Window label must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// App name and version come from the runtime config. Window requests without a label use the
// sender's window, an unknown label is not found, an invalid label is refused, and an unknown
// operation lists the accepted variants. Shell opens in-scope targets and answers null. Dialog ask
// returns the host's reply. Notification permission reads as denied. Process, Fs and Http are not
// enabled, and module names are case-sensitive. Event names refuse spaces, dots and apostrophes.
// eventId must fit u32, so 4294967296 (2^32) is out of range.
INSTANTIATE_TEST_SUITE_P(
    Services, ServiceMessages,
    testing::Values(
        ServiceCase{"app_name", "App", R"({"cmd":"getAppName"})", Json("Tamarel")},
        ServiceCase{"app_version", "App", R"({"cmd":"getAppVersion"})", Json("1.0.1")},
        ServiceCase{"shell_version", "App", R"({"cmd":"getShellVersion"})", Json("2.44.0")},
        ServiceCase{"app_hide", "App", R"({"cmd":"hide"})", refused("app > hide")},
        ServiceCase{"window_title", "Window", R"({"cmd":"title"})", Json("Tamarel")},
        ServiceCase{"window_size", "Window", R"({"cmd":"innerSize","label":"main"})",
                    Json::parse(R"({"width":1200,"height":800})")},
        ServiceCase{"window_maximized", "Window", R"({"cmd":"isMaximized"})", Json(true)},
        ServiceCase{"window_theme", "Window", R"({"cmd":"theme"})", Json("dark")},
        ServiceCase{"window_monitor", "Window", R"({"cmd":"currentMonitor"})",
                    Json::parse(R"({"name":"HDMI-1","position":{"x":0,"y":0},"size":{"width":1920,"height":1080},"scaleFactor":2.0})")},
        ServiceCase{"window_unknown_label", "Window", R"({"cmd":"title","label":"other"})",
                    error("window `other` not found")},
        ServiceCase{"window_bad_label", "Window", R"({"cmd":"title","label":"a b"})", error(kBadLabel)},
        ServiceCase{"window_set_title", "Window", R"({"cmd":"setTitle","title":"x"})", refused("window > set-title")},
        ServiceCase{"window_close", "Window", R"({"cmd":"close"})", refused("window > close")},
        ServiceCase{"window_print", "Window", R"({"cmd":"print"})", refused("window > print")},
        ServiceCase{"window_unknown_op", "Window", R"({"cmd":"fly"})", error("unknown variant `fly`, expected one of `title`, `innerSize`, `outerSize`, `innerPosition`, `outerPosition`, `scaleFactor`, `isFullscreen`, `isMaximized`, `isMinimized`, `isVisible`, `isFocused`, `isDecorated`, `isResizable`, `isMaximizable`, `isMinimizable`, `isClosable`, `theme`, `currentMonitor`, `availableMonitors`")},
        ServiceCase{"shell_open", "Shell", R"({"cmd":"open","target":"https://ab"})", Json(nullptr)},
        ServiceCase{"shell_open_file", "Shell", R"({"cmd":"open","target":"file:///etc/passwd"})",
                    error("the target `file:///etc/passwd` is not allowed by the open scope")},
        ServiceCase{"shell_open_missing", "Shell", R"({"cmd":"open"})", error("missing field `target`")},
        ServiceCase{"shell_execute", "Shell", R"({"cmd":"execute","program":"sh"})",
                    refused("shell > execute or shell > sidecar")},
        ServiceCase{"dialog_ask", "Dialog", R"({"cmd":"ask","message":"Installer ?"})", Json(true)},
        ServiceCase{"dialog_ask_mistyped", "Dialog", R"({"cmd":"ask","message":3})",
                    error("invalid type: integer `3`, expected a string")},
        ServiceCase{"dialog_message", "Dialog", R"({"cmd":"message","message":"x"})", refused("dialog > message")},
        ServiceCase{"dialog_confirm", "Dialog", R"({"cmd":"confirm"})", refused("dialog > confirm")},
        ServiceCase{"dialog_open", "Dialog", R"({"cmd":"open"})", refused("dialog > open")},
        ServiceCase{"notification_request", "Notification", R"({"cmd":"requestPermission"})", Json("denied")},
        ServiceCase{"notification_query", "Notification", R"({"cmd":"isPermissionGranted"})", Json(false)},
        ServiceCase{"notification_show", "Notification", R"({"cmd":"notify","title":"x"})",
                    refused("notification > all")},
        ServiceCase{"process_relaunch", "Process", R"({"cmd":"relaunch"})", unknown_service("Process")},
        ServiceCase{"process_exit", "Process", R"({"cmd":"exit","code":0})", unknown_service("Process")},
        ServiceCase{"fs", "Fs", R"({"cmd":"readFile","path":"/etc/passwd"})", unknown_service("Fs")},
        ServiceCase{"http", "Http", R"({"cmd":"fetch"})", unknown_service("Http")},
        ServiceCase{"case_matters", "event", R"({"cmd":"emit","event":"x"})", unknown_service("event")},
        ServiceCase{"no_cmd", "App", R"({})", error("missing field `cmd`")},
        ServiceCase{"event_unknown_op", "Event", R"({"cmd":"broadcast"})",
                    error("unknown variant `broadcast`, expected one of `listen`, `unlisten`, `emit`")},
        ServiceCase{"listen_space", "Event", R"({"cmd":"listen","event":"a b","handler":1})", error(kBadName)},
        ServiceCase{"listen_dot", "Event", R"({"cmd":"listen","event":"a.b","handler":1})", error(kBadName)},
        ServiceCase{"emit_apostrophe", "Event", R"({"cmd":"emit","event":"it's"})", error(kBadName)},
        ServiceCase{"listen_bad_label", "Event", R"({"cmd":"listen","event":"e","windowLabel":"ma in","handler":1})",
                    error(kBadLabel)},
        ServiceCase{"listen_no_handler", "Event", R"({"cmd":"listen","event":"e"})", error("missing field `handler`")},
        ServiceCase{"listen_handler_text", "Event", R"({"cmd":"listen","event":"e","handler":"1"})",
                    error("invalid type: string \"1\", expected a non-negative integer")},
        ServiceCase{"unlisten_negative", "Event", R"({"cmd":"unlisten","event":"e","eventId":-1})",
                    error("invalid value: integer `-1`, expected u32")},
        ServiceCase{"unlisten_too_big", "Event", R"({"cmd":"unlisten","event":"e","eventId":4294967296})",
                    error("invalid value: integer `4294967296`, expected u32")},
        ServiceCase{"unlisten_unknown", "Event", R"({"cmd":"unlisten","event":"e","eventId":7})", Json(nullptr)},
        ServiceCase{"emit_unknown_window", "Event", R"({"cmd":"emit","event":"e","windowLabel":"nobody"})",
                    Json(nullptr)},
        ServiceCase{"emit_label_mistyped", "Event", R"({"cmd":"emit","event":"e","windowLabel":5})",
                    error("invalid type: integer `5`, expected a string or null")}),
    [](const testing::TestParamInfo<ServiceCase>& info) { return info.param.name; });

// A core request with no "message", or with a string in its place, fails with the reader's error.
TEST_F(RuntimeTest, MissingServiceRequestIsAReaderError) {
  EXPECT_EQ(post(Json{{"cmd", "core"}, {"__coreModule", "App"}}), failure("missing field `message`"));
  EXPECT_EQ(post(Json{{"cmd", "core"}, {"__coreModule", "App"}, {"message", "getAppName"}}),
            failure("invalid type: string \"getAppName\", expected a map"));
}

// The name check allows ':' and '/', counts non-Latin letters as alphanumeric, and lets an empty
// name pass; each answer script calls callback _1.
TEST_F(RuntimeTest, ListenAcceptsUnicodeAndEmptyNamesAndAnswersAnId) {
  for (const char* name : {"core://update", "обновление", ""}) {
    const std::string script = post(service("Event", {{"cmd", "listen"}, {"event", name}, {"handler", 5}}));
    EXPECT_NE(script.find(R"(window["_1"])"), std::string::npos) << name << ": " << script;
  }
}

TEST_F(RuntimeTest, ShellOpensOnlyWhatTheScopeAllowsThroughTheHost) {
  post(service("Shell", {{"cmd", "open"}, {"target", "https://ab"}}));
  post(service("Shell", {{"cmd", "open"}, {"target", "ftp://files.example"}}));
  post(service("Shell", {{"cmd", "open"}, {"target", "mailto:contact@tamarel.example"}}));
  EXPECT_EQ(host.opened, (std::vector<std::string>{"https://ab", "mailto:contact@tamarel.example"}));
}

// The host records each question as "title|message". Without a title, the configured app name is
// used, and the host's false answer comes back as success(false).
TEST_F(RuntimeTest, DialogAsksTheHostWithTheAppNameAsDefaultTitle) {
  host.answer = false;
  EXPECT_EQ(post(service("Dialog", {{"cmd", "ask"}, {"message", "Mettre à jour ?"}})), success(false));
  post(service("Dialog", {{"cmd", "ask"}, {"message", "m"}, {"title", "T"}}));
  EXPECT_EQ(host.questions, (std::vector<std::string>{"Tamarel|Mettre à jour ?", "T|m"}));
}

// A target, and whether the open scope must accept it.
struct ScopeCase {
  const char* target;
  bool allowed;
};

class OpenScopeCases : public testing::TestWithParam<ScopeCase> {};

TEST_P(OpenScopeCases, MatchTheConfiguredPattern) {
  // Compiles the same pattern that the runtime fixture configures.
  auto scope = bridge::OpenScope::compile(kOpenScope);
  ASSERT_TRUE(scope.ok()) << scope.error();
  EXPECT_EQ(scope->allows(GetParam().target), GetParam().allowed) << GetParam().target;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OpenScopeCases,
    testing::Values(ScopeCase{"https://ab", true}, ScopeCase{"http://a/", true}, ScopeCase{"mailto:x@y", true},
                    ScopeCase{"tel:0123", true}, ScopeCase{"https://tamarel.example/aide", true},
                    ScopeCase{"https://", false}, ScopeCase{"https://a", false}, ScopeCase{"file:///etc/passwd", false},
                    ScopeCase{"ftp://files.example", false}, ScopeCase{"https:///etc", false},
                    ScopeCase{"javascript:alert(1)", false}, ScopeCase{" https://ab", false},
                    ScopeCase{"https://é.example", false}, ScopeCase{"mailto:", false}));

// An unbalanced group fails to compile, and the error text starts with "invalid open scope: ".
TEST(OpenScope, BadPatternIsReported) {
  auto scope = bridge::OpenScope::compile("(unclosed");
  ASSERT_FALSE(scope.ok());
  EXPECT_TRUE(scope.error().starts_with("invalid open scope: ")) << scope.error();
}

}  // namespace
}  // namespace bridge_test
