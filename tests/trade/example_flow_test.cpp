// The trading month of the worked example (SARL Exemple, January 2025)
// through the commands, on both engines: purchase F-001 received (E03) and
// partly paid (E07), sale V-001 validated (E05) and partly collected (E09),
// the stock count of 31/01 (E15). The goods: 300 units of MAR-A at 10 000
// and 200 of MAR-B at 5 000 (4 000 000 HT); 200 A at 22 500 and 100 B at
// 15 000 sold (6 000 000 HT); 100 A and 100 B left, worth 1 500 000 at
// their CMUP.
#include "tests/trade/trade_engine_fixture.h"

namespace {

using trade_test::Line;

// The fixture replays the example month through the commands and hands its ids to each case, which
// then goes on from that state.
class ExampleFlow : public trade_test::TradeEngineTest {
 protected:
  // These are the ids of the two articles, the purchase and the sale, each 0 until example_month
  // fills it.
  struct Month {
    std::int64_t a = 0, b = 0, achat = 0, vente = 0;
  };

  // The month up to its stock count, checked to the franc at each step.
  Month example_month() {
    Month m;
    m.a = article("MAR-A", "Marchandise A");
    m.b = article("MAR-B", "Marchandise B");

    // The second line names its article by code ("MAR-B") rather than by id, and both forms are
    // accepted. The total is 300 × 10 000 + 200 × 5 000 = 4 000 000 HT, plus 720 000 TVA, giving
    // the 4 720 000 checked below.
    const Json added = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "Diallo"},
        {"reference", "F-001"}, {"taux_tva", 18}, {"lignes", Json::array({{{"article", m.a}, {"quantite", 300}, {"prix_unitaire", 10000}},
                                                                           {{"article", "MAR-B"}, {"quantite", 200}, {"prix_unitaire", 5000}}})}}}});
    m.achat = added["achat"]["id"];
    EXPECT_EQ(added["achat"]["statut"], "En attente");
    EXPECT_EQ(added["achat"]["montant"], 4720000);
    // The first supplier gets the first sub-account under 4011, titled with "Fournisseur " and the
    // supplier's name.
    EXPECT_EQ(added["achat"]["compte_fournisseur"], "4011001");
    // Adding a purchase posts nothing: its voucher only comes with reception.
    EXPECT_EQ(added["numero"], nullptr);
    EXPECT_EQ(raw_value("SELECT intitule FROM comptes WHERE numero = '4011001'"), "Fournisseur Diallo");
    // The row of achats the page lists holds the total including tax.
    EXPECT_EQ(raw_value("SELECT CAST(montant AS bigint) || ' ' || statut FROM achats WHERE reference = 'F-001'"),
              "4720000 En attente");

    // Reception debits 6011 with the HT and 4452 with the TVA, and credits the supplier with the
    // TTC; the quantities rise to 300 and 200.
    const Json received = ok("recevoir_achat", {{"id", m.achat}});
    EXPECT_EQ(received["numero"], "AC-2025-0001");
    EXPECT_EQ(received["achat"]["statut"], "Reçu");
    EXPECT_EQ(received["achat"]["piece_reception"], "AC-2025-0001");
    EXPECT_EQ(voucher("AC-2025-0001"), (std::vector<Line>{{"6011", 4000000, 0}, {"4452", 720000, 0}, {"4011001", 0, 4720000}}));
    EXPECT_EQ(quantities(), (std::vector<std::string>{"300", "200"}));

    // A partial bank payment leaves 4 720 000 − 3 000 000 = 1 720 000 owing. The status stays
    // "Reçu" until the rest is paid, which the first case shows turning to "Payé".
    const Json paid = ok("payer_achat", {{"id", m.achat}, {"moyen", "banque"}, {"date", "2025-01-15"}, {"montant", 3000000}});
    EXPECT_EQ(paid["numero"], "BQ-2025-0001");
    EXPECT_EQ(paid["achat"]["statut"], "Reçu");
    EXPECT_EQ(paid["achat"]["reste"], 1720000);
    EXPECT_EQ(voucher("BQ-2025-0001"), (std::vector<Line>{{"4011001", 3000000, 0}, {"5211", 0, 3000000}}));

    // No taux_tva is given here, yet the voucher shows 18 %: 200 × 22 500 + 100 × 15 000 = 6 000
    // 000 HT, plus 1 080 000 TVA.
    const Json sale = ok("add_vente", {{"vente", {{"date", "2025-01-10"}, {"client", "Kone"},
        {"lignes", Json::array({{{"article", m.a}, {"quantite", 200}, {"prix_unitaire", 22500}},
                                {{"article", m.b}, {"quantite", 100}, {"prix_unitaire", 15000}}})}}}});
    m.vente = sale["vente"]["id"];
    // A draft has no invoice number. Validation gives it FV-2025-0001, posts VT-2025-0001 (client
    // debited with the TTC, 7011 and 4431 credited) and takes 200 A and 100 B out of stock.
    EXPECT_EQ(sale["vente"]["etat"], "Brouillon");
    EXPECT_EQ(sale["vente"]["numero"], nullptr);
    const Json validated = ok("valider_vente", {{"id", m.vente}});
    EXPECT_EQ(validated["vente"]["numero"], "FV-2025-0001");
    EXPECT_EQ(validated["numero"], "VT-2025-0001");
    EXPECT_EQ(voucher("VT-2025-0001"), (std::vector<Line>{{"4111001", 7080000, 0}, {"7011", 0, 6000000}, {"4431", 0, 1080000}}));
    EXPECT_EQ(quantities(), (std::vector<std::string>{"100", "100"}));

    // A partial collection leaves the sale "Validée"; it only becomes "Encaissée" once fully
    // collected.
    const Json collected = ok("encaisser_vente", {{"id", m.vente}, {"moyen", "banque"}, {"date", "2025-01-20"}, {"montant", 5000000}});
    EXPECT_EQ(collected["numero"], "BQ-2025-0002");
    EXPECT_EQ(collected["vente"]["etat"], "Validée");
    EXPECT_EQ(voucher("BQ-2025-0002"), (std::vector<Line>{{"5211", 5000000, 0}, {"4111001", 0, 5000000}}));

    // The count matches the book quantities, so there are no écarts. Its value is 100 × 10 000 +
    // 100 × 5 000 = 1 500 000, debited to 311.
    const Json counted = ok("enregistrer_inventaire", {{"date", "2025-01-31"},
        {"comptages", Json::array({{{"article", m.a}, {"quantite", 100}}, {{"article", m.b}, {"quantite", 100}}})}});
    EXPECT_EQ(counted["numero"], "OD-2025-0001");
    EXPECT_EQ(counted["inventaire"]["valeur"], 1500000);
    EXPECT_EQ(counted["inventaire"]["ecarts"].size(), 0u);
    EXPECT_EQ(voucher("OD-2025-0001"), (std::vector<Line>{{"311", 1500000, 0}, {"6031", 0, 1500000}}));
    return m;
  }

  // Σ debit / Σ credit of the accounts starting with `prefix`.
  std::string totals(const std::string& prefix) {
    // Both sums are cast to bigint, so that the text compared is the same on either engine.
    return raw_value("SELECT CAST(sum(debit) AS bigint) || '/' || CAST(sum(credit) AS bigint) FROM ecritures "
                     "WHERE compte LIKE '" + prefix + "%'");
  }
};

TEST_P(ExampleFlow, GivesTheExampleVouchersToTheFrancThenSettlesInFull) {
  const Month m = example_month();
  // The balance of the third-party accounts, as the example's (4011, 4111).
  EXPECT_EQ(totals("4011"), "3000000/4720000");
  EXPECT_EQ(totals("4111"), "7080000/5000000");

  // What remains is settled in full; the documents reach their last state.
  EXPECT_EQ(ok("payer_achat", {{"id", m.achat}, {"moyen", "caisse"}, {"date", "2025-01-31"}})["achat"]["statut"], "Payé");
  EXPECT_EQ(voucher("CA-2025-0001"), (std::vector<Line>{{"4011001", 1720000, 0}, {"5711", 0, 1720000}}));
  EXPECT_EQ(ok("encaisser_vente", {{"id", m.vente}, {"moyen", "banque"}, {"date", "2025-01-31"}})["vente"]["etat"], "Encaissée");

  // The lists the pages read.
  const Json purchases = ok("get_achats_detailles", {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"statut", "Payé"}});
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0]["lignes"][0]["code"], "MAR-A");
  EXPECT_EQ(purchases[0]["reglements"].size(), 2u);
  EXPECT_EQ(ok("get_achats_detailles", {{"du", "2025-02-01"}, {"au", "2025-02-28"}}).size(), 0u);
  const Json sales = ok("get_ventes", {{"du", "2025-01-01"}, {"au", "2025-12-31"}});
  ASSERT_EQ(sales.size(), 1u);
  EXPECT_EQ(sales[0]["total_ttc"], 7080000);
  // The receipt comes first, then the sale, whose exit is costed at the CMUP of 10 000.
  const Json movements = ok("get_mouvements", {{"article", "MAR-A"}, {"du", "2025-01-01"}, {"au", "2025-01-31"}});
  ASSERT_EQ(movements.size(), 2u);
  EXPECT_EQ(movements[0]["document"], "F-001");
  EXPECT_EQ(movements[1]["document"], "FV-2025-0001");
  EXPECT_EQ(movements[1]["cout_unitaire"], 10000);
  // The valued stock lists MAR-A before MAR-B: 100 × 10 000 and 100 × 5 000.
  const Json valued = ok("get_stock_valorise", Json::object());
  EXPECT_EQ(valued[0]["valeur"], 1000000);
  EXPECT_EQ(valued[1]["valeur"], 500000);
}

TEST_P(ExampleFlow, AfterTheMonthAReturnAndALossShowInTheListsAndTheCheck) {
  const Month m = example_month();
  // Ten units of B go back to the supplier, two of A are lost.
  const Json returned = ok("retourner_achat", {{"id", m.achat}, {"date", "2025-02-02"},
                                               {"lignes", Json::array({{{"article", "MAR-B"}, {"quantite", 10}}})}});
  // The return continues the AC series: 10 × 5 000 = 50 000 HT and 9 000 TVA are credited back,
  // and 59 000 is debited to the supplier.
  EXPECT_EQ(returned["numero"], "AC-2025-0002");
  EXPECT_EQ(voucher("AC-2025-0002"), (std::vector<Line>{{"4011001", 59000, 0}, {"6011", 0, 50000}, {"4452", 0, 9000}}));
  // An exit leaves the CMUP unchanged, at 10 000.
  EXPECT_EQ(ok("ajuster_stock", {{"article", m.a}, {"quantite", -2}, {"motif", "Perte"}, {"date", "2025-02-03"}})["mouvement"]["cmup_apres"],
            10000);
  EXPECT_EQ(quantities(), (std::vector<std::string>{"98", "90"}));

  const Json purchases = ok("get_achats_detailles", {{"du", "2025-01-01"}, {"au", "2025-01-31"}});
  ASSERT_EQ(purchases.size(), 1u);
  // The second purchase line, MAR-B, shows its 10 returned units. Only the 3 000 000 payment
  // exists, so the "Payé" filter finds nothing, while the id filter still finds the purchase.
  EXPECT_EQ(purchases[0]["lignes"][1]["retourne"], 10);
  EXPECT_EQ(purchases[0]["reglements"].size(), 1u);
  EXPECT_EQ(ok("get_achats_detailles", {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"statut", "Payé"}}).size(), 0u);
  EXPECT_EQ(ok("get_achats_detailles", {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"id", m.achat}}).size(), 1u);
  const Json sales = ok("get_ventes", {{"du", "2025-01-01"}, {"au", "2025-12-31"}});
  ASSERT_EQ(sales.size(), 1u);
  // 7 080 000 TTC − 5 000 000 collected = 2 080 000 still owed.
  EXPECT_EQ(sales[0]["reste"], 2080000);
  const Json movements = ok("get_mouvements", {{"article", "MAR-A"}, {"du", "2025-01-01"}, {"au", "2025-12-31"}});
  // MAR-A has three movements: receipt, sale and loss.
  ASSERT_EQ(movements.size(), 3u);
  EXPECT_EQ(movements[1]["document"], "FV-2025-0001");
  const Json valued = ok("get_stock_valorise", Json::object());
  // 98 × 10 000 = 980 000 and 90 × 5 000 = 450 000.
  EXPECT_EQ(valued[0]["valeur"], 980000);
  EXPECT_EQ(valued[1]["valeur"], 450000);
  // The journal check passes, since each article's quantity is the sum of its movements.
  const Json check = ok("verifier_journal", Json::object());
  EXPECT_EQ(check["ok"], true) << check.dump();
  EXPECT_EQ(check["stocks_incoherents"], Json::array());
}

// This case builds its own stock instead of the example month: 10 units at 1 000, counted once at
// 10.
TEST_P(ExampleFlow, ASecondCountPostsOnlyTheChangeAndALossLowersIt) {
  const auto a = article("MAR-A", "Marchandise A");
  const std::int64_t achat = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "Diallo"},
      {"reference", "F-1"}, {"lignes", Json::array({{{"article", a}, {"quantite", 10}, {"prix_unitaire", 1000}}})}}}})["achat"]["id"];
  ok("recevoir_achat", {{"id", achat}});
  EXPECT_EQ(ok("enregistrer_inventaire", {{"date", "2025-01-31"}, {"comptages", Json::array({{{"article", a}, {"quantite", 10}}})}})["numero"],
            "OD-2025-0001");
  // Two units lost (recorded as an exit), one more found missing at the count.
  const Json loss = ok("ajuster_stock", {{"article", a}, {"quantite", -2}, {"motif", "Perte"}, {"date", "2025-02-10"}});
  EXPECT_EQ(loss["numero"], nullptr);
  EXPECT_EQ(loss["mouvement"]["sens"], "sortie");
  // The books hold 8 after the loss, so counting 7 gives an écart of 1. The variation is measured
  // from the last count, 7 000 − 10 000 = −3 000, and so also takes in the two units lost.
  const Json count = ok("enregistrer_inventaire", {{"date", "2025-02-28"}, {"comptages", Json::array({{{"article", a}, {"quantite", 7}}})}});
  EXPECT_EQ(count["inventaire"]["variation"], -3000);
  EXPECT_EQ(count["inventaire"]["ecarts"][0]["quantite"], 1);
  EXPECT_EQ(voucher(count["numero"].get<std::string>()), (std::vector<Line>{{"6031", 3000, 0}, {"311", 0, 3000}}));
  // Nothing changed since: nothing to post.
  EXPECT_EQ(ok("enregistrer_inventaire", {{"date", "2025-03-31"}, {"comptages", Json::array()}})["numero"], nullptr);
  // A count dated before the latest one is refused, naming that latest date.
  EXPECT_EQ(refused("enregistrer_inventaire", {{"date", "2025-03-01"}, {"comptages", Json::array()}}),
            "Un inventaire plus récent existe déjà (2025-03-31).");
}

TEST_P(ExampleFlow, CmupFollowsEntriesAtDifferentCostsAndExits) {
  const auto a = article("ART-1", "Article");
  // Each purchase is received at once, so that its units enter stock at its date.
  auto buy = [&](const std::string& ref, const std::string& date, int quantite, int prix) {
    const std::int64_t id = ok("add_achat_detaille", {{"achat", {{"date", date}, {"fournisseur", "F"}, {"reference", ref},
        {"lignes", Json::array({{{"article", a}, {"quantite", quantite}, {"prix_unitaire", prix}}})}}}})["achat"]["id"];
    ok("recevoir_achat", {{"id", id}});
  };
  buy("R1", "2025-03-01", 100, 1000);
  buy("R2", "2025-03-02", 300, 1400);
  const std::int64_t vente = ok("add_vente", {{"vente", {{"date", "2025-03-03"}, {"client", "C"}, {"taux_tva", 0},
      {"lignes", Json::array({{{"article", a}, {"quantite", 150}, {"prix_unitaire", 2000}}})}}}})["vente"]["id"];
  ok("valider_vente", {{"id", vente}});
  // CMUP trace: 100 at 1 000 gives 1 000; adding 300 at 1 400 gives (100 000 + 420 000) / 400 = 1
  // 300; the 150 sold leave at 1 300; then 250 × 1 300 + 250 × 1 500 = 700 000 over 500 units
  // gives 1 400.
  buy("R3", "2025-03-04", 250, 1500);
  // No article filter is given, so every movement of the period is returned, in date order, as the
  // four CMUPs show.
  const Json moves = ok("get_mouvements", {{"du", "2025-03-01"}, {"au", "2025-03-31"}});
  std::vector<std::int64_t> cmups;
  for (const Json& m : moves) cmups.push_back(m["cmup_apres"]);
  EXPECT_EQ(cmups, (std::vector<std::int64_t>{1000, 1300, 1300, 1400}));
  EXPECT_EQ(moves[2]["cout_unitaire"], 1300);
  EXPECT_EQ(ok("get_stock_valorise", Json::object())[0]["valeur"], 500 * 1400);
}

// Twice each, so that documents with no voucher never share a voucher
// reference (the column is unique and refers to pieces).
TEST_P(ExampleFlow, FreeGoodsEnterAndLeaveTheStockWithNoVoucher) {
  const auto a = article("DON-1", "Échantillon");
  for (const char* reference : {"GRATUIT-1", "GRATUIT-2"}) {
    const std::int64_t id = ok("add_achat_detaille", {{"achat", {{"date", "2025-03-01"}, {"fournisseur", "F"},
        {"reference", reference}, {"lignes", Json::array({{{"article", a}, {"quantite", 5}, {"prix_unitaire", 0}}})}}}})["achat"]["id"];
    EXPECT_EQ(ok("recevoir_achat", {{"id", id}})["achat"]["statut"], "Reçu") << reference;
  }
  for (int n = 0; n < 2; ++n) {
    const std::int64_t vente = ok("add_vente", {{"vente", {{"date", "2025-03-02"}, {"client", "C"},
        {"lignes", Json::array({{{"article", a}, {"quantite", 2}, {"prix_unitaire", 0}}})}}}})["vente"]["id"];
    EXPECT_EQ(ok("valider_vente", {{"id", vente}})["vente"]["etat"], "Validée");
  }
  // The stock is 5 + 5 − 2 − 2 = 6 units.
  EXPECT_EQ(raw_value("SELECT quantite FROM articles WHERE code = 'DON-1'"), "6");
  // Zero-price documents post no voucher at all: each purchase keeps a null piece_reception.
  EXPECT_EQ(count("pieces"), "0");
  EXPECT_EQ(raw_value("SELECT count(*) FROM achats_details WHERE piece_reception IS NULL"), "2");
}

// Every ExampleFlow case is run once on each engine.
TRADE_ON_BOTH_ENGINES(ExampleFlow);

}  // namespace
