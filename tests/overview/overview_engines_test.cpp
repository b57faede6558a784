// The dashboard and the notifications on both engines, over a small month
// of trade and vouchers whose figures are computed by hand below, over the
// worked example (to the franc), and over an empty file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/closing.h"
#include "overview/dashboard.h"
#include "overview/notifications.h"
#include "tests/reports/exemple_fixture.h"
#include "tests/trade/trade_engine_fixture.h"

namespace {

constexpr const char* kToday = "2026-03-20";

class Overview : public trade_test::TradeEngineTest {
 protected:
  Json dashboard(const Json& args = Json::object()) { return answer(overview::tableau_de_bord(session(), args, kToday)); }
  Json notices(const Json& args = Json::object()) { return answer(overview::notifications(session(), args, kToday)); }

  static Json answer(const Result<Json>& result) {
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? *result : Json();
  }

  std::int64_t voucher(const std::string& date, const std::string& journal, const std::string& libelle,
                       const std::vector<exemple::Line>& lines) {
    Json lignes = Json::array();
    for (const auto& l : lines) lignes.push_back(line(l.compte, l.debit, l.credit, l.libelle));
    return add(Json{{"date", date}, {"journal", journal}, {"libelle", libelle}, {"reference", ""}, {"lignes", lignes}});
  }
  void validated(const std::string& date, const std::string& journal, const std::string& libelle,
                 const std::vector<exemple::Line>& lines) {
    validate({voucher(date, journal, libelle, lines)});
  }
  void chart_account(const char* numero, const char* intitule) {
    EngineTest::ok(ledger::add_compte, {{"compte", {{"numero", numero}, {"intitule", intitule}}}});
  }
  void threshold(std::int64_t article, std::int64_t seuil) {
    raw_exec("UPDATE articles SET seuil_min = " + std::to_string(seuil) + " WHERE id = " + std::to_string(article));
  }

  // The month of March 2026 up to the 20th, after a February and a
  // December 2025 (an exercice left open):
  //   February: sale 7011 100 000, purchase 6011 50 000.
  //   March: purchase ACH-1 received (6011 10 000, TTC 11 800), sale of 4
  //   at 3 000 validated (7011 12 000, TTC 14 160), rebate granted 7091
  //   2 000, rebate obtained 6091 1 000, stock change 6031 3 000, the
  //   purchase paid; after the 20th a sale of 99 999 and, any day, a draft.
  void enter_quarter() {
    chart_account("7091", "Rabais accordés sur ventes de marchandises");
    chart_account("6091", "Rabais obtenus sur achats de marchandises");
    validated("2025-12-15", "OD", "Vente de décembre", {{"4111", "", 7000, 0}, {"7011", "", 0, 7000}});
    validated("2026-02-10", "VT", "Vente de février", {{"4111", "", 118000, 0}, {"7011", "", 0, 100000}, {"4431", "", 0, 18000}});
    validated("2026-02-20", "AC", "Achat de février", {{"6011", "", 50000, 0}, {"4011", "", 0, 50000}});
    const auto a = article("ART-A", "Riz", 0);
    threshold(a, 8);
    threshold(article("ART-B", "Sucre", 0), 0);
    threshold(article("ART-C", "Huile", 2, 500), 2);
    const std::int64_t achat = ok("add_achat_detaille", {{"achat", {{"date", "2026-03-05"}, {"fournisseur", "Sow"},
        {"reference", "ACH-1"}, {"taux_tva", 18}, {"lignes", lines(a, 10, 1000)}}}})["achat"]["id"];
    ok("recevoir_achat", {{"id", achat}});
    const std::int64_t vente = ok("add_vente", {{"vente", {{"date", "2026-03-10"}, {"client", "Diop"},
        {"taux_tva", 18}, {"lignes", lines(a, 4, 3000)}}}})["vente"]["id"];
    ok("valider_vente", {{"id", vente}});
    validated("2026-03-11", "OD", "Variation de stock", {{"6031", "", 3000, 0}, {"311", "", 0, 3000}});
    validated("2026-03-12", "OD", "Rabais accordé", {{"7091", "", 2000, 0}, {"4111", "", 0, 2000}});
    validated("2026-03-12", "OD", "Rabais obtenu", {{"4011", "", 1000, 0}, {"6091", "", 0, 1000}});
    ok("payer_achat", {{"id", achat}, {"moyen", "banque"}, {"date", "2026-03-14"}});
    validated("2026-03-25", "VT", "Vente après le jour", {{"4111", "", 99999, 0}, {"7011", "", 0, 99999}});
    voucher("2026-03-15", "OD", "Brouillon", {{"4111", "", 5000, 0}, {"7011", "", 0, 5000}});
  }
};

TEST_P(Overview, AnEmptyFileShowsZerosAndNothingToDo) {
  const Json d = dashboard();
  EXPECT_EQ(d["date"], kToday);
  EXPECT_EQ(d["mois"], (Json{{"du", "2026-03-01"}, {"au", kToday}, {"chiffre_affaires", 0}, {"achats", 0}}));
  EXPECT_EQ(d["mois_precedent"], (Json{{"du", "2026-02-01"}, {"au", "2026-02-28"}, {"chiffre_affaires", 0}, {"achats", 0}}));
  EXPECT_EQ(d["exercice"], (Json{{"annee", 2026}, {"du", "2026-01-01"}, {"au", kToday}, {"resultat", 0}}));
  EXPECT_EQ(d["articles"], (Json{{"nombre", 0}, {"alertes", 0}}));
  EXPECT_EQ(d["transactions"], Json::array());
  EXPECT_EQ(d["vide"], true);
  EXPECT_EQ(notices(), Json::array());
  // One article is enough for the file not to be empty any more.
  article("ART-A", "Riz");
  EXPECT_EQ(dashboard()["vide"], false);
}

TEST_P(Overview, TheMonthTheExerciceAndTheArticlesFollowTheBooks) {
  enter_quarter();
  const Json d = dashboard();
  // March to the 20th: 12 000 − 2 000 of sales; 10 000 − 1 000 of purchases
  // (the 6031 change left out, the 25th and the draft not counted).
  EXPECT_EQ(d["mois"]["chiffre_affaires"], 10000);
  EXPECT_EQ(d["mois"]["achats"], 9000);
  EXPECT_EQ(d["mois_precedent"]["chiffre_affaires"], 100000);
  EXPECT_EQ(d["mois_precedent"]["achats"], 50000);
  // 2026 to the 20th: February 100 000 − 50 000; March 12 000 − 10 000
  // − 2 000 + 1 000 − 3 000 = −2 000 (December 2025 is another exercice).
  EXPECT_EQ(d["exercice"]["resultat"], 48000);
  // ART-A: 10 in, 4 out = 6 below 8; ART-B at its threshold 0; ART-C 2 at 2.
  EXPECT_EQ(d["articles"], (Json{{"nombre", 3}, {"alertes", 1}}));
  EXPECT_EQ(d["vide"], false);
}

TEST_P(Overview, TheLatestTransactionsAreTheNewestValidatedVouchers) {
  enter_quarter();
  struct Row {
    const char* date;
    const char* type;
    const char* libelle;
    std::int64_t montant;
  };
  // Newest first; on one day the later validation first; eight at most.
  const std::vector<Row> expected = {
      {"2026-03-14", "Règlement", "Règlement ACH-1 - Sow", 11800},
      {"2026-03-12", "Écriture", "Rabais obtenu", 1000},
      {"2026-03-12", "Écriture", "Rabais accordé", 2000},
      {"2026-03-11", "Écriture", "Variation de stock", 3000},
      {"2026-03-10", "Vente", "Vente FV-2026-0001 - Diop", 14160},
      {"2026-03-05", "Achat", "Achat ACH-1 - Sow", 11800},
      {"2026-02-20", "Écriture", "Achat de février", 50000},
      {"2026-02-10", "Écriture", "Vente de février", 118000},
  };
  const Json rows = dashboard()["transactions"];
  ASSERT_EQ(rows.size(), expected.size()) << rows.dump();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[i]["date"], expected[i].date) << i;
    EXPECT_EQ(rows[i]["type"], expected[i].type) << i;
    EXPECT_EQ(rows[i]["libelle"], expected[i].libelle) << i;
    EXPECT_EQ(rows[i]["montant"], expected[i].montant) << i;
    EXPECT_FALSE(rows[i]["numero"].get<std::string>().empty()) << i;
  }
  // Seen from the 25th, the later sale comes first.
  EXPECT_EQ(dashboard({{"date", "2026-03-25"}})["transactions"][0]["libelle"], "Vente après le jour");
}

TEST_P(Overview, TheNotificationsNameWhatWaits) {
  enter_quarter();
  EXPECT_EQ(notices(), (Json::array({{{"genre", "brouillards"}, {"nombre", 1}},
                                     {{"genre", "stock_bas"}, {"nombre", 1}},
                                     {{"genre", "exercice_a_cloturer"}, {"annee", 2025}}})));
  // Before 2026, 2025 has not ended yet.
  EXPECT_EQ(notices({{"date", "2025-12-31"}}).size(), 2u);
  // Closed, it waits no more; the draft validated and the stock filled,
  // nothing is left.
  ASSERT_TRUE(ledger::cloturer_exercice(session(), {{"exercice", 2025}}).ok());
  validate({std::stoll(raw_value("SELECT id FROM pieces WHERE etat = 'brouillard'"))});
  raw_exec("UPDATE articles SET seuil_min = 0");
  EXPECT_EQ(notices(), Json::array());
}

// The worked example's January, seen on its last day: sales 6 000 000,
// purchases 4 000 000 + 50 000, résultat XI 2 305 000, to the franc.
TEST_P(Overview, TheWorkedExampleToTheFranc) {
  chart_account("2442", "Matériel informatique");
  chart_account("2844", "Amortissements du matériel et mobilier");
  chart_account("6055", "Fournitures de bureau non stockables");
  std::vector<std::int64_t> ids;
  for (const auto& v : exemple::vouchers()) ids.push_back(voucher(v.date, v.journal, v.libelle, v.lignes));
  validate(ids);
  const Json d = dashboard({{"date", "2025-01-31"}});
  EXPECT_EQ(d["mois"]["chiffre_affaires"], 6000000);
  EXPECT_EQ(d["mois"]["achats"], 4050000);
  EXPECT_EQ(d["mois_precedent"]["chiffre_affaires"], 0);
  EXPECT_EQ(d["exercice"]["resultat"], 2305000);
  EXPECT_EQ(d["transactions"].size(), 8u);
  EXPECT_EQ(d["transactions"][0]["libelle"], "Dotation aux amortissements de janvier");
  EXPECT_EQ(d["transactions"][0]["montant"], 30000);
  EXPECT_EQ(notices({{"date", "2026-01-02"}}), (Json::array({{{"genre", "exercice_a_cloturer"}, {"annee", 2025}}})));
}

// A draft brought over from the old line table with a date in another form
// neither hides an open year nor invents one.
TEST_P(Overview, AnOddDraftDateLeavesTheOpenYearsAlone) {
  validated("2024-06-30", "OD", "Vente", {{"4111", "", 7000, 0}, {"7011", "", 0, 7000}});
  for (const char* date : {"01/02/2023", "abc", ""}) {
    raw_exec(std::string("INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES ('X-") + date + "', '" +
             date + "', 'OD', 'Ancienne ligne', '')");
  }
  EXPECT_EQ(notices(), (Json::array({{{"genre", "brouillards"}, {"nombre", 3}},
                                     {{"genre", "exercice_a_cloturer"}, {"annee", 2024}}})));
}

TEST_P(Overview, AMalformedDateIsRefused) {
  for (const Json& date : {Json("20/03/2026"), Json("2026-02-30"), Json(20260320)}) {
    for (auto command : {overview::tableau_de_bord, overview::notifications}) {
      auto answer = command(session(), {{"date", date}}, kToday);
      ASSERT_FALSE(answer.ok()) << date.dump();
      EXPECT_EQ(answer.error(), "La date doit être une date valide (AAAA-MM-JJ).");
    }
  }
}

TRADE_ON_BOTH_ENGINES(Overview);

}  // namespace
