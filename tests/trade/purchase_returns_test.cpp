// Returns to the supplier through retourner_achat: the stock exits at the
// purchase's cost and the CMUP after them, the reversing AC voucher to the
// franc (a full return mirrors the receipt, in one go or in parts), the
// states, the supplier's credit once the purchase was paid, the returns in
// the purchases journal, and refusals that write nothing.
#include <array>

#include "reports/report_commands.h"
#include "trade_fixture.h"

namespace {

using trade_test::Line;

// Tests for returns to the supplier, built on the trade fixture: `received` sets up the purchase
// each test returns from, and `balance` reads any ledger account so a test can show that the
// receipt and its returns net out.
class PurchaseReturns : public trade_test::TradeTest {
 protected:
  // A purchase from `fournisseur` of `lines` ([article, quantity, price]
  // triples), received at once; returns its id.
  std::int64_t received(const std::string& reference, const std::vector<std::array<std::int64_t, 3>>& lines,
                        int taux = 18, const std::string& date = "2025-01-05", const std::string& fournisseur = "Diallo") {
    // Turns each [article, quantity, price] triple into the line object that add_achat_detaille
    // takes.
    Json json = Json::array();
    for (const auto& [article, quantite, prix] : lines) {
      json.push_back({{"article", article}, {"quantite", quantite}, {"prix_unitaire", prix}});
    }
    // The TVA rate, date and supplier have defaults so most tests give only a reference and lines;
    // the supplier's name decides which sub-account the voucher uses.
    const Json added = ok("add_achat_detaille", {{"achat", {{"date", date}, {"fournisseur", fournisseur},
        {"reference", reference}, {"taux_tva", taux}, {"lignes", json}}}});
    const std::int64_t id = added["achat"]["id"];
    // A purchase can be returned only once received, so it is received right after it is added,
    // before its id is handed back.
    ok("recevoir_achat", {{"id", id}});
    return id;
  }

  // Σ debit − Σ credit of `compte` over the journal.
  std::string balance(const std::string& compte) {
    // SQLite's total() gives 0.0 rather than NULL when the account has no entries, and the cast
    // makes that "0" rather than "0.0", which is the form the tests compare against.
    return raw().value("SELECT CAST(total(debit) - total(credit) AS INTEGER) FROM ecritures WHERE compte = '" + compte + "'");
  }
};

// 300 × 10 000 + 200 × 5 000 = 4 000 000 HT, 18 % TVA 720 000, so 4 720 000 TTC: the return's
// voucher debits the supplier by that and credits 6011 and 4452, the opposite of the receipt's.
TEST_F(PurchaseReturns, AFullReturnOfAnUnpaidPurchaseMirrorsItsVoucher) {
  // The example's purchase F-001 (E03), sent back whole.
  const auto a = article("MAR-A", "Marchandise A");
  const auto b = article("MAR-B", "Marchandise B");
  const auto id = received("F-001", {{a, 300, 10000}, {b, 200, 5000}});
  const Json returned = ok("retourner_achat", {{"id", id}, {"date", "2025-01-08"}});
  // The receipt took the first AC number of the year, so the return gets the next one, 0002.
  EXPECT_EQ(returned["numero"], "AC-2025-0002");
  EXPECT_EQ(voucher("AC-2025-0002"), (std::vector<Line>{{"4011001", 4720000, 0}, {"6011", 0, 4000000}, {"4452", 0, 720000}}));
  EXPECT_EQ(raw().value("SELECT date || ' ' || libelle FROM pieces WHERE numero = 'AC-2025-0002'"),
            "2025-01-08 Retour achat F-001 - Diallo");
  const Json& achat = returned["achat"];
  EXPECT_EQ(achat["statut"], "Retourné");
  EXPECT_EQ(achat["retourne"], 4720000);
  EXPECT_EQ(achat["reste"], 0);
  EXPECT_EQ(achat["avoir_fournisseur"], 0);
  EXPECT_EQ(returned["avis"], nullptr);
  EXPECT_EQ(achat["lignes"][0]["retourne"], 300);
  EXPECT_EQ(achat["lignes"][1]["retourne"], 200);
  EXPECT_EQ(achat["retours"].dump(),
            R"([{"id":1,"date":"2025-01-08","total_ht":4000000,"total_tva":720000,"total_ttc":4720000,"numero":"AC-2025-0002"}])");
  // The receipt and its full return cancel, so every account they touched ends at zero.
  for (const char* compte : {"4011001", "6011", "4452"}) EXPECT_EQ(balance(compte), "0") << compte;
  EXPECT_EQ(raw().value("SELECT group_concat(quantite) FROM articles"), "0,0");
  EXPECT_EQ(raw().value("SELECT group_concat(sens || ':' || quantite || ':' || cout_unitaire || ':' || motif || ':' || document, ' ') "
                        "FROM mouvements WHERE date = '2025-01-08'"),
            "sortie:300:10000:Retour fournisseur:F-001 sortie:200:5000:Retour fournisseur:F-001");
  // Nothing is left to return, pay or cancel.
  EXPECT_EQ(refused("retourner_achat", {{"id", id}, {"date", "2025-01-09"}}),
            "L'achat F-001 est « Retourné » : seul un achat « Reçu » ou « Payé » peut être retourné.");
  EXPECT_EQ(refused("payer_achat", {{"id", id}, {"moyen", "banque"}, {"date", "2025-01-09"}}),
            "L'achat F-001 est « Retourné » : seul un achat « Reçu » peut être payé.");
}

TEST_F(PurchaseReturns, PartThenTheRestGiveBackExactlyThePurchase) {
  // 10 × 333 + 3 × 1 001 = 6 333 HT, TVA 1 139.94 → 1 140, TTC 7 473.
  const auto a = article("ART-A", "Agrafes");
  const auto b = article("ART-B", "Classeur");
  const auto id = received("F-7", {{a, 10, 333}, {b, 3, 1001}});
  // 4 × 333 = 1 332 HT, TVA 239.76 → 240.
  const Json part = ok("retourner_achat", {{"id", id}, {"date", "2025-01-06"},
                                           {"lignes", Json::array({{{"article", "ART-A"}, {"quantite", 4}}})}});
  // The return's TVA is rounded on its own: 1 332 × 18 % = 239.76 → 240, so 1 332 + 240 = 1 572
  // TTC.
  EXPECT_EQ(voucher(part["numero"]), (std::vector<Line>{{"4011001", 1572, 0}, {"6011", 0, 1332}, {"4452", 0, 240}}));
  EXPECT_EQ(part["achat"]["statut"], "Reçu");
  // What is still owed is the purchase's TTC less the returned TTC: 7 473 − 1 572 = 5 901.
  EXPECT_EQ(part["achat"]["reste"], 7473 - 1572);
  EXPECT_EQ(part["achat"]["lignes"][0]["retourne"], 4);
  EXPECT_EQ(raw().value("SELECT group_concat(quantite) FROM articles"), "6,3");
  // The rest: 6 × 333 + 3 × 1 001 = 5 001 HT; its TVA is what the purchase's
  // 1 140 leaves: 900.
  const Json rest = ok("retourner_achat", {{"id", id}, {"date", "2025-01-07"}});
  // The last return takes whatever TVA the purchase has left, 1 140 − 240 = 900, so the two
  // vouchers add up to the receipt to the franc.
  EXPECT_EQ(voucher(rest["numero"]), (std::vector<Line>{{"4011001", 5901, 0}, {"6011", 0, 5001}, {"4452", 0, 900}}));
  EXPECT_EQ(rest["achat"]["statut"], "Retourné");
  for (const char* compte : {"4011001", "6011", "4452"}) EXPECT_EQ(balance(compte), "0") << compte;
  EXPECT_EQ(raw().value("SELECT group_concat(quantite) FROM articles"), "0,0");

  // The purchases journal shows each return on its date, and nets to zero.
  auto journal = [&] {
    // The report is called directly on a SQLite session over the locked database, with the lock
    // held for the whole call.
    auto lock = db_->lock();
    store::sqlite::Session session(lock.get());
    return reports::any_engine::get_journal_achats(session, {{"du", "2025-01-01"}, {"au", "2025-01-31"}});
  }();
  ASSERT_TRUE(journal.ok()) << journal.error();
  std::vector<std::pair<std::string, std::int64_t>> rows;
  for (const Json& row : (*journal)["achats"]) rows.emplace_back(row["statut"], row["montant"]);
  // The purchase appears once at its full 7 473, and each return as a negative amount on its own
  // date: 7 473 − 1 572 − 5 901 = 0.
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::int64_t>>{
                      {"Retourné", 7473}, {"Retour fournisseur", -1572}, {"Retour fournisseur", -5901}}));
  EXPECT_EQ((*journal)["total"], 0);
}

TEST_F(PurchaseReturns, RoundingOnTheRunningTotalNeverOverReturnsTheTva) {
  // 4 units at 3 F: TVA of 12 is 2.16 → 2. Returned one by one, each 3 F
  // alone would carry 0.54 → 1 of TVA, 4 in all: twice the purchase's.
  const auto a = article("ART-A", "Vis");
  const auto id = received("F-8", {{a, 4, 3}});
  std::vector<std::int64_t> tva;
  for (int i = 0; i < 4; ++i) {
    const Json r = ok("retourner_achat", {{"id", id}, {"date", "2025-01-06"}, {"lignes", Json::array({{{"article", a}, {"quantite", 1}}})}});
    // back() is the return just made, because each call appends to `retours`.
    tva.push_back(r["achat"]["retours"].back()["total_tva"]);
  }
  // The TVA is rounded on the running total and less what was already returned: 3 → 0.54 → 1 (1);
  // 6 → 1.08 → 1 (0); 9 → 1.62 → 2 (1); 12 → 2.16 → 2 (0). That sums to the purchase's 2.
  EXPECT_EQ(tva, (std::vector<std::int64_t>{1, 0, 1, 0}));
  EXPECT_EQ(balance("4452"), "0");
  EXPECT_EQ(balance("4011001"), "0");
  EXPECT_EQ(raw().value("SELECT statut FROM achats"), "Retourné");
}

TEST_F(PurchaseReturns, TheReturnLeavesAtThePurchaseCostAndMovesTheCmup) {
  // 100 at 1 000 then 100 at 2 000: CMUP 1 500; 50 of the dear ones go
  // back: (200 × 1 500 − 50 × 2 000) / 150 = 1 333.33 → 1 333.
  const auto a = article("ART-A", "Cartouche");
  received("F-1", {{a, 100, 1000}});
  const auto dear = received("F-2", {{a, 100, 2000}});
  ok("retourner_achat", {{"id", dear}, {"date", "2025-01-06"}, {"lignes", Json::array({{{"article", a}, {"quantite", 50}}})}});
  const Json movements = ok("get_mouvements", {{"article", a}, {"du", "2025-01-01"}, {"au", "2025-12-31"}});
  ASSERT_EQ(movements.size(), 3u);
  EXPECT_EQ(movements[2]["sens"], "sortie");
  // A return leaves at the unit price of the purchase it came from, 2 000, not at the current CMUP
  // of 1 500. That is what moves the CMUP down.
  EXPECT_EQ(movements[2]["cout_unitaire"], 2000);
  EXPECT_EQ(movements[2]["cmup_apres"], 1333);
  EXPECT_EQ(movements[2]["motif"], "Retour fournisseur");
  // A sale afterwards leaves at the new CMUP.
  const Json sale = ok("add_vente", {{"vente", {{"date", "2025-01-07"}, {"client", "Kone"},
      {"lignes", Json::array({{{"article", a}, {"quantite", 30}, {"prix_unitaire", 2500}}})}}}});
  ok("valider_vente", {{"id", sale["vente"]["id"]}});
  // Before the sale: 150 in stock at CMUP 1 333. The sale takes 30 out at that CMUP and leaves it
  // unchanged, so 120 units remain.
  EXPECT_EQ(raw().value("SELECT cout_unitaire || ' ' || cmup_apres FROM mouvements ORDER BY id DESC LIMIT 1"), "1333 1333");
  EXPECT_EQ(raw().value("SELECT quantite FROM articles"), "120");
}

TEST_F(PurchaseReturns, AReturnAfterPaymentLeavesASupplierCredit) {
  // 10 at 1 000, TVA 18 %: 11 800 TTC; 2 units back are 2 360 TTC.
  struct Case {
    const char* name;
    std::int64_t paid;  // before the return
    std::int64_t units;
    const char* statut;
    std::int64_t reste, avoir;
  };
  // Each unit is 1 180 TTC. When payment plus returns exceed the 11 800, the excess becomes the
  // credit. Case three: 11 800 − 5 000 = 6 800 owed, the return of 8 260 leaves a credit of 1 460.
  // Case four: 6 800 − 2 360 = 4 440 still owed, with no credit.
  const std::vector<Case> cases = {
      {"paid in full, part returned", 11800, 2, "Payé", 0, 2360},
      {"paid in full, all returned", 11800, 10, "Retourné", 0, 11800},
      {"partly paid, the return covers the rest", 5000, 7, "Payé", 0, 1460},
      {"partly paid, the return covers less", 5000, 2, "Reçu", 4440, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const auto a = article("ART-" + std::to_string(++n), "Article");
    // A new article, reference and supplier in each case give each case its own sub-account, so
    // `balance` sees only that case's entries.
    const auto id = received("F-" + std::to_string(n), {{a, 10, 1000}}, 18, "2025-01-05", "Fournisseur " + std::to_string(n));
    ok("payer_achat", {{"id", id}, {"moyen", "banque"}, {"date", "2025-01-06"}, {"montant", c.paid}});
    const Json r = ok("retourner_achat", {{"id", id}, {"date", "2025-01-07"}, {"lignes", Json::array({{{"article", a}, {"quantite", c.units}}})}});
    EXPECT_EQ(r["achat"]["statut"], c.statut) << c.name;
    EXPECT_EQ(r["achat"]["reste"], c.reste) << c.name;
    EXPECT_EQ(r["achat"]["avoir_fournisseur"], c.avoir) << c.name;
    const std::string compte = r["achat"]["compte_fournisseur"];
    // The balance is debit minus credit: a credit to the business shows as a positive balance, and
    // an unpaid rest as a negative one, for example "-4440".
    EXPECT_EQ(balance(compte), std::to_string(c.avoir - c.reste)) << c.name;
    if (c.avoir > 0) {
      const std::string avis = r["avis"];
      EXPECT_NE(avis.find("avoir de "), std::string::npos) << avis;
      EXPECT_NE(avis.find(compte + " au débit"), std::string::npos) << avis;
    } else {
      EXPECT_EQ(r["avis"], nullptr) << c.name;
    }
  }
  // One stock exit for each case, since every case returns at least one unit.
  EXPECT_EQ(raw().value("SELECT count(*) FROM mouvements WHERE motif = 'Retour fournisseur'"), "4");
}

TEST_F(PurchaseReturns, RefusalsNameTheProblemAndWriteNothing) {
  const auto a = article("ART-002", "Stylo bleu");
  const auto b = article("ART-003", "Ramette");
  const auto c = article("ART-004", "Gomme");
  const auto id = received("ACH-2", {{a, 5, 100}, {b, 4, 900}}, 18, "2025-02-01");
  const Json pending = ok("add_achat_detaille", {{"achat", {{"date", "2025-02-01"}, {"fournisseur", "Diallo"}, {"reference", "ACH-1"},
      {"lignes", Json::array({{{"article", a}, {"quantite", 1}, {"prix_unitaire", 100}}})}}}});
  // Three of the Ramettes were sold since: one is left in stock.
  const Json sale = ok("add_vente", {{"vente", {{"date", "2025-02-02"}, {"client", "Kone"},
      {"lignes", Json::array({{{"article", b}, {"quantite", 3}, {"prix_unitaire", 1500}}})}}}});
  ok("valider_vente", {{"id", sale["vente"]["id"]}});
  // The arguments are Json so a case can give an id, an article code, a fraction or a zero.
  auto lines = [](Json article, Json quantite) { return Json::array({{{"article", article}, {"quantite", quantite}}}); };
  struct Case {
    Json args;
    std::string error;
  };
  // Each case is written to fail on a single rule. The last case gives no lines, so it asks for
  // the whole purchase: 5 Stylos and 4 Ramettes, though only 1 Ramette is still in stock.
  const std::vector<Case> cases = {
      {{{"id", pending["achat"]["id"]}, {"date", "2025-02-03"}},
       "L'achat ACH-1 est « En attente » : seul un achat « Reçu » ou « Payé » peut être retourné."},
      {{{"id", 999}, {"date", "2025-02-03"}}, "Achat détaillé introuvable : 999."},
      {{{"id", id}}, "Champ manquant : la date du retour."},
      {{{"id", id}, {"date", "2025-01-31"}}, "La date du retour (2025-01-31) précède celle de l'achat ACH-2 (2025-02-01)."},
      {{{"id", id}, {"date", "2025-02-03"}, {"lignes", Json::array()}}, "Indiquez au moins une ligne à retourner."},
      {{{"id", id}, {"date", "2025-02-03"}, {"lignes", lines(c, 1)}},
       "Ligne 1 : l'article ART-004 Gomme ne figure pas dans l'achat ACH-2."},
      {{{"id", id}, {"date", "2025-02-03"}, {"lignes", lines("NOPE", 1)}}, "Ligne 1 : Article introuvable : NOPE."},
      {{{"id", id}, {"date", "2025-02-03"}, {"lignes", lines(a, 0)}}, "Ligne 1 : la quantité doit être un entier positif."},
      {{{"id", id}, {"date", "2025-02-03"}, {"lignes", lines(a, 1.5)}}, "Ligne 1 : la quantité doit être un entier positif."},
      {{{"id", id}, {"date", "2025-02-03"}, {"lignes", Json::array({1})}},
       "Ligne 1 : une ligne de retour s'écrit {article, quantite}."},
      {{{"id", id}, {"date", "2025-02-03"}, {"lignes", lines(a, 6)}},
       "Ligne 1 : il ne reste que 5 unité(s) de ART-002 Stylo bleu à retourner sur l'achat ACH-2, 6 demandée(s)."},
      // Twice the same article counts against what is left of it.
      {{{"id", id}, {"date", "2025-02-03"}, {"lignes", Json::array({{{"article", a}, {"quantite", 3}}, {{"article", "ART-002"}, {"quantite", 3}}})}},
       "Ligne 2 : il ne reste que 2 unité(s) de ART-002 Stylo bleu à retourner sur l'achat ACH-2, 3 demandée(s)."},
      // The Stylos could go back, the Ramettes are no longer there: nothing goes.
      {{{"id", id}, {"date", "2025-02-03"}},
       "Stock insuffisant pour l'article ART-003 Ramette : 1 disponible(s), 4 demandé(s)."},
  };
  for (const Case& k : cases) {
    // The database is snapshotted before and after each refusal, so a refused call that wrote
    // anything would fail the test.
    const std::string before = snapshot();
    EXPECT_EQ(refused("retourner_achat", k.args), k.error) << k.args.dump();
    EXPECT_EQ(snapshot(), before) << k.args.dump();
  }
  // What is still in stock can go back.
  const Json r = ok("retourner_achat", {{"id", id}, {"date", "2025-02-03"}, {"lignes", Json::array({{{"article", b}, {"quantite", 1}}, {{"article", a}, {"quantite", 5}}})}});
  // The purchase stays "Reçu" because the 3 Ramettes that were sold were never returned.
  EXPECT_EQ(r["achat"]["statut"], "Reçu");
  // All 5 Stylos have now gone back, so there are none left to return.
  EXPECT_EQ(refused("retourner_achat", {{"id", id}, {"date", "2025-02-03"}, {"lignes", lines(a, 1)}}),
            "Ligne 1 : il ne reste que 0 unité(s) de ART-002 Stylo bleu à retourner sur l'achat ACH-2, 1 demandée(s).");
}

}  // namespace
