// Handling one posted message: parse, key, origin, routing, arguments, answer.
#include "bridge/runtime.h"

#include "tests/bridge/runtime_fixture.h"

namespace bridge_test {
namespace {

// A named command case: the name becomes the gtest parameter name, and outcome is turned into the
// expected answer script.
struct CommandCase {
  const char* name;
  const char* message;  // without the envelope's ids and key
  Result<Json> outcome;
};

class CommandMessages : public RuntimeTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandMessages, GetTheirAnswer) {
  // post() adds ids 1 and 2 and the key, and answer() builds the script for those same ids, so the
  // two can be compared as whole strings.
  EXPECT_EQ(post(Json::parse(GetParam().message)), answer(GetParam().outcome));
}

// Prefix of every argument error for the article parameter of add_article; the detail follows it.
const char* kArticleError = "invalid args `article` for command `add_article`: ";

Result<Json> error(const std::string& text) { return make_error(text); }
// The quantite text is spliced in raw, so spellings such as 1e3 reach the message reader exactly
// as written.
std::string with_quantite(const char* quantite) {
  return std::string(R"({"cmd":"add_article","article":{"code":"A1","nom":"Riz","quantite":)") + quantite +
         R"(,"seuil_min":1,"prix_unitaire":1500,"categorie":"C"}})";
}

// Command names are matched exactly, so Get_Articles is unknown. For plugin commands, the reported
// name is the text between "plugin:" and "|", or all of the rest when there is no bar. A missing
// record names its parameter, and unrelated keys such as "note" are ignored. An achat may also be
// given as a positional array.
INSTANTIATE_TEST_SUITE_P(
    Bridge, CommandMessages,
    testing::Values(
        CommandCase{"list_empty", R"({"cmd":"get_articles"})", Json::array()},
        CommandCase{"unknown", R"({"cmd":"get_clients"})", error("command get_clients not found")},
        CommandCase{"case_sensitive", R"({"cmd":"Get_Articles"})", error("command Get_Articles not found")},
        CommandCase{"plugin", R"({"cmd":"plugin:name|x"})", error("plugin name not found")},
        CommandCase{"plugin_without_bar", R"({"cmd":"plugin:fs"})", error("plugin fs not found")},
        CommandCase{"missing_record", R"({"cmd":"add_article"})",
                    error(std::string(kArticleError) + "command add_article missing required key article")},
        CommandCase{"missing_record_other_key", R"({"cmd":"add_achat","article":{}})",
                    error("invalid args `achat` for command `add_achat`: command add_achat missing required key achat")},
        CommandCase{"code_number",
                    R"({"cmd":"add_article","article":{"code":5,"nom":"Riz","quantite":1,"seuil_min":1,"prix_unitaire":1,"categorie":"C"}})",
                    error(std::string(kArticleError) + "invalid type: integer `5`, expected a string")},
        CommandCase{"missing_field", R"({"cmd":"add_article","article":{"code":"A"}})",
                    error(std::string(kArticleError) + "missing field `nom`")},
        CommandCase{"extra_key_ignored",
                    R"({"cmd":"add_article","note":"x","article":{"code":"A","nom":"Riz","quantite":1,"seuil_min":1,"prix_unitaire":1,"categorie":"C"}})",
                    Json("Article ajouté avec succès")},
        CommandCase{"array_record", R"({"cmd":"add_achat","achat":[null,"2024-01-02","F","R1",10.5,"payé"]})",
                    Json("Achat enregistré avec succès")}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// 2.0 and 1e3 are integral in value yet are still refused as floating point, and 1e3 is reported
// in its normalized form 1000.0. The final empty list shows that none of them was stored.
TEST_F(RuntimeTest, NonIntegerQuantitesAreRefusedBeforeTheDatabase) {
  const struct {
    const char* quantite;
    const char* written;
  } cases[] = {{"2.5", "2.5"}, {"2.0", "2.0"}, {"1e3", "1000.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(post(Json::parse(with_quantite(c.quantite))),
              failure(std::string(kArticleError) + "invalid type: floating point `" + c.written + "`, expected i32"));
  }
  EXPECT_EQ(post(Json{{"cmd", "get_articles"}}), success(Json::array()));
}

// prix_unitaire is sent as 1500 but comes back as 1500.0, and the text search pins that written
// form in the script. Adding the same code again reports the database's unique constraint text
// unchanged.
TEST_F(RuntimeTest, AddThenListReturnsTheItemWithId1AndAFloatPrice) {
  EXPECT_EQ(post(Json::parse(with_quantite("3"))), success("Article ajouté avec succès"));
  const Json expected = Json::parse(
      R"([{"id":1,"code":"A1","nom":"Riz","quantite":3,"seuil_min":1,"prix_unitaire":1500.0,"categorie":"C"}])");
  const std::string script = post(Json{{"cmd", "get_articles"}});
  EXPECT_EQ(script, success(expected));
  EXPECT_NE(script.find("\"prix_unitaire\":1500.0"), std::string::npos);
  EXPECT_EQ(post(Json::parse(with_quantite("3"))), failure("UNIQUE constraint failed: articles.code"));
}

// Both a truncated text and a string callback id yield exactly one console.error script and no
// call to any window callback.
TEST_F(RuntimeTest, UnreadableMessagesShowAConsoleErrorAndCallNoCallback) {
  for (const std::string& text : {std::string("{\"cmd\":"), std::string(R"({"cmd":"get_articles","callback":"1","error":2})")}) {
    window.clear();
    runtime->handle_message(window, text);
    const auto scripts = window.scripts();
    ASSERT_EQ(scripts.size(), 1u) << text;
    EXPECT_TRUE(scripts[0].starts_with("console.error(\"JSON error: ")) << scripts[0];
    EXPECT_EQ(scripts[0].find("window[\"_"), std::string::npos);
  }
}

// Three messages are dropped with no script: one with no key, one with the key reversed, and one
// with the key plus an extra character, so a prefix is not enough. stderr gets exactly one line,
// which names the problem but contains neither the real key nor the sent one.
TEST_F(RuntimeTest, MessagesWithoutTheRightKeyAreDroppedWithAStderrLineWithoutTheKey) {
  const std::string wrong_key = std::string(key.rbegin(), key.rend());
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {R"({"cmd":"get_articles","callback":1,"error":2})", "missing"},
      {R"({"cmd":"get_articles","callback":1,"error":2,"__CORE_INVOKE_KEY__":")" + wrong_key + "\"}", "does not match"},
      {R"({"cmd":"get_articles","callback":1,"error":2,"__CORE_INVOKE_KEY__":")" + key + "x\"}", "does not match"},
  };
  for (const auto& c : cases) {
    window.clear();
    testing::internal::CaptureStderr();
    runtime->handle_message(window, c.text);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(window.scripts().empty());
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find(key), std::string::npos) << err;
    EXPECT_EQ(err.find(wrong_key), std::string::npos) << err;
  }
}

// __initialized produces no script, with or without a url.
TEST_F(RuntimeTest, PageLoadNotificationGetsNoAnswer) {
  EXPECT_EQ(post(Json{{"cmd", "__initialized"}, {"url", "core://localhost/"}}), "");
  EXPECT_EQ(post(Json{{"cmd", "__initialized"}}), "");
}

TEST_F(RuntimeTest, ForeignOriginsAreAnsweredWithTheScopeError) {
  for (const char* url : {"https://evil.example/", "core://localhost.evil.example/", "core://localhost:8080/",
                          "about:blank", "http://localhost/"}) {
    window.set_url(url);
    EXPECT_EQ(post(Json{{"cmd", "get_articles"}}),
              failure(std::string("no access scope is defined for window `main` and URL `") + url + "`"));
    // Services are behind the same check.
    EXPECT_NE(post(service("App", {{"cmd", "getAppName"}})).find("no access scope"), std::string::npos);
  }
  for (const char* url : {"core://localhost", "core://localhost/", "core://localhost/index.html?x#y"}) {
    window.set_url(url);
    EXPECT_EQ(post(Json{{"cmd", "get_articles"}}), success(Json::array())) << url;
  }
}

// When the window is gone, the answer is dropped and nothing is recorded.
TEST_F(RuntimeTest, AnswerToAPageThatIsGoneIsDroppedQuietly) {
  window.gone = true;
  EXPECT_EQ(post(Json{{"cmd", "get_articles"}}), "");
}

// The random source fills the key bytes; when it returns false, create fails with this fixed text,
// even with empty config, state and commands.
TEST(RuntimeCreate, FailingRandomSourceStopsStartUp) {
  FakeHost host;
  auto created = bridge::Runtime::create({}, {}, {}, host, [](std::span<std::uint8_t>) { return false; });
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error(), "failed to generate invoke key");
}

}  // namespace
}  // namespace bridge_test
