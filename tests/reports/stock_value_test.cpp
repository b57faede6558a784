// The stock's value in both stock reports (the État des stocks and the
// valued stock of trade), on both engines, for articles another tool wrote:
// to the franc up to 2^53, a French refusal beyond, never a wrapped value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/report_commands.h"
#include "tests/ledger/fixture.h"
#include "trade/commands.h"

namespace {

struct Article {
  const char* code;
  std::int64_t quantite;
  const char* prix;  // as SQL writes it
};

struct Case {
  const char* name;
  std::vector<Article> articles;
  std::string etat_stocks;  // the total value, or the refusal
  std::string valorise;     // the first article's value, or the refusal
};

const std::string kBeyond = " dépasse la limite de 9 007 199 254 740 992 FCFA.";
const std::string kTradeBeyond = "La valeur du stock dépasse la limite de 2^53 FCFA.";

const Case kCases[] = {
    {"the largest value", {{"A", 9, "1e15"}}, "9000000000000000", "9000000000000000"},
    {"the largest price", {{"A", 0, "9007199254740992"}}, "0", "0"},
    {"a value beyond 2^53", {{"A", 10, "1e15"}}, "La valeur en stock de l'article « A »" + kBeyond, kTradeBeyond},
    {"a product beyond 2^63", {{"A", 2147483647, "9007199254740992"}},
     "La valeur en stock de l'article « A »" + kBeyond, kTradeBeyond},
    // Stock is valued at cost: the article's price (its prix de vente) is not read.
    {"a price beyond 2^53", {{"A", 0, "1e300"}}, "0", "0"},
    {"a total beyond 2^53", {{"A", 9, "1e15"}, {"B", 9, "1e15"}}, "La valeur totale du stock" + kBeyond,
     "9000000000000000"},
};

class StockValue : public ledger_test::EngineTest {
 protected:
  Result<Json> valued_stock() {
    for (const auto& [command, function] : trade::session_commands()) {
      if (std::string(command) == "get_stock_valorise") return function(session(), Json::object());
    }
    return make_error("no command get_stock_valorise");
  }
};

// Stock movements cannot be deleted: each case zeroes the articles of the
// one before and names its own with its number.
TEST_P(StockValue, IsExactOrRefusedNeverWrapped) {
  int number = 0;
  for (const Case& c : kCases) {
    raw_exec("UPDATE articles SET quantite = 0, prix_unitaire = 0");
    const std::string prefix = std::to_string(++number) + "-";
    for (const Article& a : c.articles) {
      raw_exec("INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) VALUES ('" + prefix +
               a.code + "', 'n', " + std::to_string(a.quantite) + ", 0, " + a.prix + ", 'c')");
    }
    auto etat = reports::get_etat_stocks(session(), Json::object());
    std::string expected_etat = c.etat_stocks;
    if (const auto at = expected_etat.find("« "); at != std::string::npos) expected_etat.insert(at + 3, prefix);
    EXPECT_EQ(etat ? (*etat)["total_valeur"].dump() : etat.error(), expected_etat) << c.name;
    auto valued = valued_stock();
    std::string value = valued ? "" : valued.error();
    for (const Json& line : valued ? *valued : Json::array()) {
      if (line["code"] == prefix + c.articles[0].code) value = line["valeur"].dump();
    }
    EXPECT_EQ(value, c.valorise) << c.name;
  }
}

// An article sold out is worth 0 and shows the unit cost of its last
// movement, in the État des stocks as in the valued stock.
TEST_P(StockValue, ASoldOutArticleShowsItsLastUnitCostInBothReports) {
  raw_exec("INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) VALUES ('S', 'n', 3, 0, 1000, 'c')");
  raw_exec("INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, valeur, motif, origine, document) "
           "SELECT '2026-01-05', id, 'sortie', 3, 1000, 1000, -3000, 'Vente', 'ajustement', 'x' FROM articles WHERE code = 'S'");
  auto etat = reports::get_etat_stocks(session(), Json::object());
  ASSERT_TRUE(etat.ok()) << etat.error();
  auto valued = valued_stock();
  ASSERT_TRUE(valued.ok()) << valued.error();
  for (const Json& line : {(*etat)["articles"][0], (*valued)[0]}) {
    EXPECT_EQ(line["quantite"], 0) << line.dump();
    EXPECT_EQ(line["valeur"], 0) << line.dump();
    EXPECT_EQ(line["cmup"], 1000) << line.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, StockValue,
                         ::testing::Values(ledger_test::Engine::sqlite, ledger_test::Engine::postgres),
                         ledger_test::engine_name);

}  // namespace
