// The catalog: every domain's commands once, a name declared twice refused,
// and every command the page calls present.
#include "bridge/command_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace bridge {
namespace {

CommandTable table_of(std::initializer_list<const char*> names) {
  CommandTable table;
  for (const char* name : names) {
    table.add(name, [](const CommandCall&) -> Result<Json> { return Json(nullptr); });
  }
  return table;
}

TEST(CommandCatalog, AssemblesEveryDomainOnceOnEitherEngine) {
  for (bool on_server : {false, true}) {
    auto catalog = command_catalog({on_server, "base-partagee.json"});
    ASSERT_TRUE(catalog) << catalog.error();
    for (const char* name : {"get_articles", "valider_pieces", "recevoir_achat", "get_bilan", "cloturer_exercice",
                             "verifier_journal", "sauvegarder_base", "tester_base_partagee"}) {
      EXPECT_TRUE(catalog->contains(name)) << name;
    }
  }
}

TEST(CommandCatalog, MergeRefusesANameDeclaredTwiceAndAddsNothing) {
  CommandTable catalog = table_of({"get_comptes", "verifier_journal"});
  auto merged = catalog.merge(table_of({"get_pieces", "verifier_journal"}));
  ASSERT_FALSE(merged);
  EXPECT_NE(merged.error().find("verifier_journal"), std::string::npos) << merged.error();
  EXPECT_FALSE(catalog.contains("get_pieces"));

  // The same holds between the two kinds of handler.
  CommandTable written;
  written.add_written_function("get_comptes", [] { return Result<core::WrittenJson>(core::WrittenJson{"[]"}); });
  EXPECT_FALSE(catalog.merge(written));
}

// The command names the page's sources call: quoted snake_case names that
// begin with one of the commands' verbs. Test files are left out.
std::set<std::string> page_command_names() {
  static const std::regex kName(
      R"(['"]((get|add|update|delete|valider|contrepasser|verifier|recevoir|payer|annuler|retourner|encaisser|)"
      R"(ajuster|enregistrer|exporter|sauvegarder|restaurer|lister|tester|utiliser|copier|preparer|cloturer|tableau)"
      R"()_[a-z_]+)['"])");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TAMAREL_PAGE_SOURCES)) {
    const std::string path = entry.path().string();
    const bool source = path.ends_with(".js") || path.ends_with(".jsx");
    if (!entry.is_regular_file() || !source || path.find(".test.") != std::string::npos) continue;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string content = text.str();
    for (std::sregex_iterator it(content.begin(), content.end(), kName), end; it != end; ++it) {
      names.insert((*it)[1].str());
    }
  }
  return names;
}

TEST(CommandCatalog, HoldsEveryCommandThePageCalls) {
  const auto names = page_command_names();
  // The scan itself must see the page's calls, or it proves nothing.
  ASSERT_TRUE(names.contains("valider_pieces") && names.contains("get_articles"));
  auto catalog = command_catalog({false, "base-partagee.json"});
  ASSERT_TRUE(catalog) << catalog.error();
  for (const std::string& name : names) EXPECT_TRUE(catalog->contains(name)) << "the page calls " << name;
  // The one name without a verb that the page calls (the bell's).
  EXPECT_TRUE(names.contains("tableau_de_bord"));
  EXPECT_TRUE(catalog->contains("notifications"));
}

}  // namespace
}  // namespace bridge
