// The trade commands on both engines: the same calls on a fresh SQLite file
// and on a fresh schema of the test run's PostgreSQL server
// (tests/ledger/fixture.h), with engine-neutral reads of what was
// stored. Suites derive from TradeEngineTest and are instantiated with
// TRADE_ON_BOTH_ENGINES.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/ledger/fixture.h"
#include "tests/trade/trade_call.h"
#include "tests/trade/voucher_line.h"

namespace trade_test {

class TradeEngineTest : public ledger_test::EngineTest {
 protected:
  using EngineTest::ok;
  using EngineTest::refused;

  Result<Json> call(const std::string& name, const Json& args) { return trade_test::call(session(), name, args); }

  // The answer of a command that must succeed.
  Json ok(const std::string& name, const Json& args) {
    auto answer = call(name, args);
    EXPECT_TRUE(answer.ok()) << name << " " << args.dump() << ": " << answer.error();
    return answer.ok() ? *answer : Json();
  }
  // The refusal of a command that must fail.
  std::string refused(const std::string& name, const Json& args) {
    auto answer = call(name, args);
    EXPECT_FALSE(answer.ok()) << name << " " << args.dump() << " succeeded: " << (answer.ok() ? answer->dump() : "");
    return answer.ok() ? "" : answer.error();
  }

  // An article with `quantite` units opening at `prix` (its opening movement
  // is the table's own); returns its id.
  std::int64_t article(const std::string& code, const std::string& nom, std::int64_t quantite = 0, std::int64_t prix = 0) {
    auto rows = session().query(
        "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
        "VALUES (?1, ?2, ?3, 0, ?4, 'Marchandises') RETURNING id",
        {std::string_view(code), std::string_view(nom), quantite, prix});
    EXPECT_TRUE(rows.ok()) << rows.error();
    if (!rows) return 0;
    auto row = (*rows)->next();
    EXPECT_TRUE(row.ok() && *row);
    const std::int64_t id = (*rows)->int64(0);
    (void)(*rows)->next();
    return id;
  }

  // The lines of the voucher numbered `numero`, in order.
  std::vector<Line> voucher(const std::string& numero) {
    const std::string where = " FROM ecritures WHERE piece = '" + numero + "' ORDER BY id";
    const auto comptes = raw_column("SELECT compte" + where);
    const auto debits = raw_column("SELECT CAST(debit AS bigint)" + where);
    const auto credits = raw_column("SELECT CAST(credit AS bigint)" + where);
    std::vector<Line> lines;
    for (std::size_t i = 0; i < comptes.size(); ++i) lines.push_back({comptes[i], std::stoll(debits[i]), std::stoll(credits[i])});
    return lines;
  }
  // Each article's quantity, by id.
  std::vector<std::string> quantities() { return raw_column("SELECT quantite FROM articles ORDER BY id"); }

  // Everything a refused operation must leave as it was, read in one query
  // (a table of cases takes one before and one after each refusal).
  std::vector<std::string> snapshot() {
    std::string sql = "SELECT v FROM (SELECT 0 AS k, 0 AS i, '' AS v";
    int i = 0;
    for (const char* table : {"mouvements", "pieces", "ecritures", "reglements", "inventaires", "comptes", "tiers",
                              "achats", "ventes", "retours_achats", "retour_lignes"}) {
      sql += " UNION ALL SELECT 0, " + std::to_string(++i) + ", '" + table + " ' || (SELECT count(*) FROM " + table + ")";
    }
    sql += " UNION ALL SELECT 1, id, 'article ' || quantite FROM articles"
           " UNION ALL SELECT 2, id, 'achat ' || statut FROM achats"
           " UNION ALL SELECT 3, id, 'vente ' || etat || coalesce(numero, '') FROM ventes"
           " UNION ALL SELECT 4, annee, 'numerotation ' || dernier FROM numerotation_ventes) s ORDER BY k, i";
    return raw_column(sql);
  }

  // One document line [{article, quantite, prix_unitaire}].
  static Json lines(std::int64_t article, std::int64_t quantite, std::int64_t prix) {
    return Json::array({{{"article", article}, {"quantite", quantite}, {"prix_unitaire", prix}}});
  }
};

}  // namespace trade_test

// Runs the suite `suite` (a TEST_P fixture deriving from TradeEngineTest) on
// SQLite and on PostgreSQL.
#define TRADE_ON_BOTH_ENGINES(suite)                                                                         \
  INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                                   \
                           ::testing::Values(ledger_test::Engine::sqlite, ledger_test::Engine::postgres), \
                           ledger_test::engine_name)
