// The stock's value at exact cost on both engines: an article's value is
// whole francs that only an exit's share rounds, so the valued stock, the
// État des stocks, the count's voucher and the 31x account agree to the
// franc, and nothing held is worth nothing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reports/report_commands.h"
#include "tests/test_seed.h"
#include "tests/trade/trade_engine_fixture.h"

namespace {

using trade_test::Line;

class ExactCost : public trade_test::TradeEngineTest {
 protected:
  // A purchase of `lignes` on `date`, received.
  std::int64_t receive(const std::string& date, const std::string& reference, const Json& lignes) {
    const std::int64_t id = ok("add_achat_detaille", {{"achat", {{"date", date}, {"fournisseur", "F"},
        {"reference", reference}, {"lignes", lignes}}}})["achat"]["id"];
    ok("recevoir_achat", {{"id", id}});
    return id;
  }
  // Σ débit − crédit of the accounts starting with `prefix`, 0 for none.
  std::int64_t balance(const std::string& prefix) {
    return std::stoll(raw_value("SELECT CAST(coalesce(sum(debit), 0) - coalesce(sum(credit), 0) AS bigint) "
                                "FROM ecritures WHERE compte LIKE '" + prefix + "%'"));
  }
  std::int64_t etat_stocks_total(const Json& args) {
    auto etat = reports::get_etat_stocks(session(), args);
    EXPECT_TRUE(etat.ok()) << etat.error();
    return etat.ok() ? (*etat)["total_valeur"].get<std::int64_t>() : -1;
  }
  // Σ of the valued stock, checking on the way that nothing held is worth
  // nothing and no value is negative.
  std::int64_t valued_total(const std::string& context) {
    std::int64_t total = 0;
    for (const Json& article : ok("get_stock_valorise", Json::object())) {
      const std::int64_t valeur = article["valeur"];
      EXPECT_GE(valeur, 0) << context << " " << article.dump();
      if (article["quantite"].get<std::int64_t>() <= 0) EXPECT_EQ(valeur, 0) << context << " " << article.dump();
      total += valeur;
    }
    return total;
  }
};

// 1,000 units at 10 F and 1,000 at 11 F are worth 21,000 F, not 2,000 ×
// round(10.5); a year with no sale leaves a margin of 0; selling them all
// takes exactly 21,000 F out.
TEST_P(ExactCost, TenAndElevenFrancsAreWorthTwentyOneThousand) {
  const auto a = article("ART-1", "Cahier");
  receive("2025-01-05", "R1", lines(a, 1000, 10));
  receive("2025-01-10", "R2", lines(a, 1000, 11));
  const Json valued = ok("get_stock_valorise", Json::object());
  EXPECT_EQ(valued[0]["valeur"], 21000);
  EXPECT_EQ(valued[0]["cmup"], 11);  // 10.5 shown rounded, never multiplied back
  EXPECT_EQ(etat_stocks_total(Json::object()), 21000);
  EXPECT_EQ(etat_stocks_total({{"date", "2025-01-07"}}), 10000);
  EXPECT_EQ(etat_stocks_total({{"date", "2024-12-31"}}), 0);
  EXPECT_EQ(ok("get_stock_valorise", {{"date", "2025-01-07"}})[0]["quantite"], 1000);

  const Json count = ok("enregistrer_inventaire", {{"date", "2025-12-31"}, {"comptages", Json::array()}});
  EXPECT_EQ(count["inventaire"]["valeur"], 21000);
  EXPECT_EQ(voucher(count["numero"].get<std::string>()), (std::vector<Line>{{"311", 21000, 0}, {"6031", 0, 21000}}));
  EXPECT_EQ(balance("31"), 21000);
  // Purchases less the stock's variation: no sale, no margin.
  EXPECT_EQ(balance("60"), 0);

  const std::int64_t sale = ok("add_vente", {{"vente", {{"date", "2026-01-15"}, {"client", "C"},
      {"lignes", lines(a, 1500, 20)}}}})["vente"]["id"];
  ok("valider_vente", {{"id", sale}});
  const Json rest = ok("get_stock_valorise", Json::object());
  EXPECT_EQ(rest[0]["valeur"], 5250);  // 21,000 − round(21,000 × 1,500 / 2,000)
  const std::int64_t last = ok("add_vente", {{"vente", {{"date", "2026-01-16"}, {"client", "C"},
      {"lignes", lines(a, 500, 20)}}}})["vente"]["id"];
  ok("valider_vente", {{"id", last}});
  EXPECT_EQ(ok("get_stock_valorise", Json::object())[0]["valeur"], 0);
  EXPECT_EQ(raw_value("SELECT CAST(sum(valeur) AS bigint) FROM mouvements"), "0");
  const Json emptied = ok("enregistrer_inventaire", {{"date", "2026-01-31"}, {"comptages", Json::array()}});
  EXPECT_EQ(emptied["inventaire"]["variation"], -21000);
  EXPECT_EQ(balance("31"), 0);
}

// Property: after any sequence of receipts, sales, returns, adjustments and
// counts at uneven costs, every count leaves the 31x account equal to the
// stock's value (valued stock and État des stocks alike), and an article
// with no unit is worth 0.
TEST_P(ExactCost, RandomOperationsKeepTheValueAndThe31xAccountTogether) {
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<std::int64_t> articles;
  for (int i = 0; i < 3; ++i) articles.push_back(article("P-" + std::to_string(i), "Produit"));
  std::vector<std::pair<std::int64_t, std::int64_t>> received;  // purchase id, its article
  for (int step = 0; step < 80; ++step) {
    char date[16];
    std::snprintf(date, sizeof date, "2025-%02d-%02d", step / 28 + 1, step % 28 + 1);
    const std::int64_t a = articles[static_cast<std::size_t>(pick(0, 2))];
    const std::string context = "step " + std::to_string(step);
    switch (pick(0, 5)) {
      case 0:
      case 1:
        received.emplace_back(receive(date, "R" + std::to_string(step), lines(a, pick(1, 7), pick(0, 13))), a);
        break;
      case 2: {
        const std::int64_t sale = ok("add_vente", {{"vente", {{"date", date}, {"client", "C"},
            {"lignes", lines(a, pick(1, 6), 50)}}}})["vente"]["id"];
        (void)call("valider_vente", {{"id", sale}});  // refused when short of stock
        break;
      }
      case 3:
        if (!received.empty()) {
          const auto& [id, article] = received[static_cast<std::size_t>(pick(0, static_cast<int>(received.size()) - 1))];
          (void)call("retourner_achat", {{"id", id}, {"date", date},
                                         {"lignes", Json::array({{{"article", article}, {"quantite", 1}}})}});
        }
        break;
      case 4: {
        const int change = pick(-3, 3);
        if (change != 0) (void)call("ajuster_stock", {{"article", a}, {"quantite", change}, {"motif", "Casse"}, {"date", date}});
        break;
      }
      case 5: {
        Json comptages = Json::array();
        for (const Json& held : ok("get_stock_valorise", Json::object())) {
          if (pick(0, 1) == 0) continue;
          comptages.push_back({{"article", held["article"]}, {"quantite", std::max(0, held["quantite"].get<int>() + pick(-2, 2))}});
        }
        const Json count = ok("enregistrer_inventaire", {{"date", date}, {"comptages", comptages}});
        const std::int64_t value = valued_total(context);
        EXPECT_EQ(count["inventaire"]["valeur"], value) << context;
        EXPECT_EQ(balance("31"), value) << context;
        EXPECT_EQ(etat_stocks_total(Json::object()), value) << context;
        break;
      }
    }
    (void)valued_total(context);
  }
  const Json last = ok("enregistrer_inventaire", {{"date", "2025-12-31"}, {"comptages", Json::array()}});
  EXPECT_EQ(balance("31"), valued_total("end"));
  EXPECT_EQ(last["inventaire"]["valeur"], valued_total("end"));
}

TRADE_ON_BOTH_ENGINES(ExactCost);

}  // namespace
