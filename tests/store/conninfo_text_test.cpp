// The connection string written for the shared server's fields: whatever a
// field holds (quotes, backslashes, spaces, a would-be keyword), libpq reads
// back exactly the keywords and values given, and nothing more.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <map>
#include <string>

#include "store/open_books.h"

namespace {

// Parses the text with libpq's own parser and keeps only the keywords that received a value, so
// the map's size counts exactly the keywords the text set; an unparsable text records a test
// failure and gives an empty map.
std::map<std::string, std::string> parsed(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  std::map<std::string, std::string> values;
  if (options == nullptr) {
    ADD_FAILURE() << (error ? error : "unparsable");
    // The error message is allocated by libpq and must go back through PQfreemem.
    PQfreemem(error);
    return values;
  }
  // The option array ends at the entry whose keyword is null.
  for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (option->val != nullptr) values[option->keyword] = option->val;
  }
  PQconninfoFree(options);
  return values;
}

TEST(ConninfoText, EveryValueComesBackAsGivenWithoutAddingKeywords) {
  const std::vector<std::pair<std::string, std::string>> keywords = {
      {"host", "/tmp/dossier avec espaces"},
      {"port", "5432"},
      {"dbname", "livres' host='ailleurs"},
      {"user", R"(a\b'c)"},
      {"password", "pa ss=word'"},
  };
  const auto values = parsed(store::conninfo_text(keywords));
  // A quote that escaped its value would add or override a keyword, such as the host hidden in
  // dbname: the size check catches an added one, the value checks below catch an overridden one.
  ASSERT_EQ(values.size(), keywords.size());
  for (const auto& [keyword, value] : keywords) EXPECT_EQ(values.at(keyword), value) << keyword;
}

TEST(ConninfoText, TheChoiceKeywordsSurviveTheRoundTrip) {
  store::EngineChoice choice;
  choice.engine = store::EngineChoice::Engine::postgresql;
  choice.host = "compta.local";
  choice.port = 5433;
  choice.database = "tamarel";
  choice.user = "awa";
  // Only the round trip is checked here, whatever pairs connection_keywords builds from the choice
  // and password.
  const auto keywords = store::connection_keywords(choice, std::string("secret"));
  const auto values = parsed(store::conninfo_text(keywords));
  for (const auto& [keyword, value] : keywords) EXPECT_EQ(values.at(keyword), value) << keyword;
}

}  // namespace
