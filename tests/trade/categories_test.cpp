// The article categories as the user keeps them, on both engines: the
// three first ones are there, a name is added once, a rename reaches the
// articles that bear it, and a category in use is not deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/trade/trade_engine_fixture.h"

namespace {

class Categories : public trade_test::TradeEngineTest {
 protected:
  std::vector<std::string> names() {
    std::vector<std::string> list;
    for (const Json& c : ok("get_categories", Json::object())) list.push_back(c["nom"]);
    return list;
  }
  std::int64_t id_of(const std::string& nom) {
    for (const Json& c : ok("get_categories", Json::object())) {
      if (c["nom"] == nom) return c["id"];
    }
    return 0;
  }
};

TEST_P(Categories, AreTheUsersOwnListAndACategoryInUseStays) {
  EXPECT_EQ(names(), (std::vector<std::string>{"Accessoires", "Fournitures", "Papeterie"}));
  const Json added = ok("add_categorie", {{"nom", "  Boissons "}});
  EXPECT_EQ(added["nom"], "Boissons");
  EXPECT_EQ(added["articles"], 0);

  const struct {
    const char* command;
    Json args;
    std::string refusal;
  } refusals[] = {
      {"add_categorie", {{"nom", "Boissons"}}, "La catégorie « Boissons » existe déjà."},
      {"add_categorie", {{"nom", "   "}}, "Veuillez renseigner le nom de la catégorie."},
      {"renommer_categorie", {{"id", id_of("Papeterie")}, {"nom", "Boissons"}}, "La catégorie « Boissons » existe déjà."},
      {"renommer_categorie", {{"id", 999}, {"nom", "X"}}, "Catégorie introuvable : 999."},
      {"supprimer_categorie", {{"id", 999}}, "Catégorie introuvable : 999."},
  };
  for (const auto& r : refusals) EXPECT_EQ(refused(r.command, r.args), r.refusal) << r.command << " " << r.args.dump();

  // The fixture's articles bear 'Marchandises': give two of them a category.
  const auto a = article("ART-1", "Jus");
  article("ART-2", "Eau");
  raw_exec("UPDATE articles SET categorie = 'Boissons'");
  EXPECT_EQ(refused("supprimer_categorie", {{"id", added["id"]}}),
            "La catégorie « Boissons » est utilisée par 2 article(s) : elle ne peut pas être supprimée.");
  const Json renamed = ok("renommer_categorie", {{"id", added["id"]}, {"nom", "Boissons fraîches"}});
  EXPECT_EQ(renamed["articles"], 2);
  EXPECT_EQ(raw_value("SELECT categorie FROM articles WHERE id = " + std::to_string(a)), "Boissons fraîches");
  // Renaming to its own name changes nothing and is no conflict.
  EXPECT_EQ(ok("renommer_categorie", {{"id", added["id"]}, {"nom", "Boissons fraîches"}})["nom"], "Boissons fraîches");

  EXPECT_EQ(ok("supprimer_categorie", {{"id", id_of("Accessoires")}})["nom"], "Accessoires");
  EXPECT_EQ(names(), (std::vector<std::string>{"Boissons fraîches", "Fournitures", "Papeterie"}));
}

TRADE_ON_BOTH_ENGINES(Categories);

}  // namespace
