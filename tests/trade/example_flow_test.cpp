// The trading month of the worked example (SARL Exemple, January 2025)
// through the commands: purchase F-001 received (E03) and partly paid (E07),
// sale V-001 validated (E05) and partly collected (E09), the stock count of
// 31/01 (E15). The goods: 300 units of MAR-A at 10 000 and 200 of MAR-B at
// 5 000 (4 000 000 HT); 200 A at 22 500 and 100 B at 15 000 sold (6 000 000
// HT); 100 A and 100 B left, worth 1 500 000 at their CMUP.
#include "trade_fixture.h"

namespace {

using trade_test::Line;

class ExampleFlow : public trade_test::TradeTest {};

TEST_F(ExampleFlow, GivesTheExampleVouchersToTheFranc) {
  const auto a = article("MAR-A", "Marchandise A");
  const auto b = article("MAR-B", "Marchandise B");

  const Json added = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "Diallo"},
      {"reference", "F-001"}, {"taux_tva", 18}, {"lignes", Json::array({{{"article", a}, {"quantite", 300}, {"prix_unitaire", 10000}},
                                                                         {{"article", "MAR-B"}, {"quantite", 200}, {"prix_unitaire", 5000}}})}}}});
  const std::int64_t achat = added["achat"]["id"];
  EXPECT_EQ(added["achat"]["statut"], "En attente");
  EXPECT_EQ(added["achat"]["montant"], 4720000);
  EXPECT_EQ(added["achat"]["compte_fournisseur"], "4011001");
  EXPECT_EQ(added["numero"], nullptr);
  EXPECT_EQ(raw().value("SELECT intitule FROM comptes WHERE numero = '4011001'"), "Fournisseur Diallo");
  // The row of achats the page lists holds the total including tax.
  EXPECT_EQ(raw().value("SELECT montant || ' ' || statut FROM achats WHERE reference = 'F-001'"), "4720000.0 En attente");

  const Json received = ok("recevoir_achat", {{"id", achat}});
  EXPECT_EQ(received["numero"], "AC-2025-0001");
  EXPECT_EQ(received["achat"]["statut"], "Reçu");
  EXPECT_EQ(received["achat"]["piece_reception"], "AC-2025-0001");
  EXPECT_EQ(voucher("AC-2025-0001"), (std::vector<Line>{{"6011", 4000000, 0}, {"4452", 720000, 0}, {"4011001", 0, 4720000}}));
  EXPECT_EQ(raw().value("SELECT group_concat(quantite) FROM articles"), "300,200");

  const Json paid = ok("payer_achat", {{"id", achat}, {"moyen", "banque"}, {"date", "2025-01-15"}, {"montant", 3000000}});
  EXPECT_EQ(paid["numero"], "BQ-2025-0001");
  EXPECT_EQ(paid["achat"]["statut"], "Reçu");
  EXPECT_EQ(paid["achat"]["reste"], 1720000);
  EXPECT_EQ(voucher("BQ-2025-0001"), (std::vector<Line>{{"4011001", 3000000, 0}, {"5211", 0, 3000000}}));

  const Json sale = ok("add_vente", {{"vente", {{"date", "2025-01-10"}, {"client", "Kone"},
      {"lignes", Json::array({{{"article", a}, {"quantite", 200}, {"prix_unitaire", 22500}},
                              {{"article", b}, {"quantite", 100}, {"prix_unitaire", 15000}}})}}}});
  const std::int64_t vente = sale["vente"]["id"];
  EXPECT_EQ(sale["vente"]["etat"], "Brouillon");
  EXPECT_EQ(sale["vente"]["numero"], nullptr);
  const Json validated = ok("valider_vente", {{"id", vente}});
  EXPECT_EQ(validated["vente"]["numero"], "FV-2025-0001");
  EXPECT_EQ(validated["numero"], "VT-2025-0001");
  EXPECT_EQ(voucher("VT-2025-0001"), (std::vector<Line>{{"4111001", 7080000, 0}, {"7011", 0, 6000000}, {"4431", 0, 1080000}}));
  EXPECT_EQ(raw().value("SELECT group_concat(quantite) FROM articles"), "100,100");

  const Json collected = ok("encaisser_vente", {{"id", vente}, {"moyen", "banque"}, {"date", "2025-01-20"}, {"montant", 5000000}});
  EXPECT_EQ(collected["numero"], "BQ-2025-0002");
  EXPECT_EQ(collected["vente"]["etat"], "Validée");
  EXPECT_EQ(voucher("BQ-2025-0002"), (std::vector<Line>{{"5211", 5000000, 0}, {"4111001", 0, 5000000}}));

  const Json counted = ok("enregistrer_inventaire", {{"date", "2025-01-31"},
      {"comptages", Json::array({{{"article", a}, {"quantite", 100}}, {{"article", b}, {"quantite", 100}}})}});
  EXPECT_EQ(counted["numero"], "OD-2025-0001");
  EXPECT_EQ(counted["inventaire"]["valeur"], 1500000);
  EXPECT_EQ(counted["inventaire"]["ecarts"].size(), 0u);
  EXPECT_EQ(voucher("OD-2025-0001"), (std::vector<Line>{{"311", 1500000, 0}, {"6031", 0, 1500000}}));

  // The balance of the third-party accounts, as the example's (4011, 4111).
  EXPECT_EQ(raw().value("SELECT CAST(sum(debit) AS INTEGER) || '/' || CAST(sum(credit) AS INTEGER) FROM ecritures WHERE compte LIKE '4011%'"),
            "3000000/4720000");
  EXPECT_EQ(raw().value("SELECT CAST(sum(debit) AS INTEGER) || '/' || CAST(sum(credit) AS INTEGER) FROM ecritures WHERE compte LIKE '4111%'"),
            "7080000/5000000");

  // What remains is settled in full; the documents reach their last state.
  EXPECT_EQ(ok("payer_achat", {{"id", achat}, {"moyen", "caisse"}, {"date", "2025-01-31"}})["achat"]["statut"], "Payé");
  EXPECT_EQ(voucher("CA-2025-0001"), (std::vector<Line>{{"4011001", 1720000, 0}, {"5711", 0, 1720000}}));
  EXPECT_EQ(ok("encaisser_vente", {{"id", vente}, {"moyen", "banque"}, {"date", "2025-01-31"}})["vente"]["etat"], "Encaissée");

  // The lists the pages read.
  const Json purchases = ok("get_achats_detailles", {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"statut", "Payé"}});
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0]["lignes"][0]["code"], "MAR-A");
  EXPECT_EQ(purchases[0]["reglements"].size(), 2u);
  EXPECT_EQ(ok("get_achats_detailles", {{"du", "2025-02-01"}, {"au", "2025-02-28"}}).size(), 0u);
  const Json sales = ok("get_ventes", {{"du", "2025-01-01"}, {"au", "2025-12-31"}});
  ASSERT_EQ(sales.size(), 1u);
  EXPECT_EQ(sales[0]["total_ttc"], 7080000);
  const Json movements = ok("get_mouvements", {{"article", "MAR-A"}, {"du", "2025-01-01"}, {"au", "2025-01-31"}});
  ASSERT_EQ(movements.size(), 2u);
  EXPECT_EQ(movements[0]["document"], "F-001");
  EXPECT_EQ(movements[1]["document"], "FV-2025-0001");
  EXPECT_EQ(movements[1]["cout_unitaire"], 10000);
  const Json valued = ok("get_stock_valorise", Json::object());
  EXPECT_EQ(valued[0]["valeur"], 1000000);
  EXPECT_EQ(valued[1]["valeur"], 500000);
}

TEST_F(ExampleFlow, ASecondCountPostsOnlyTheChangeAndALossLowersIt) {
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
  const Json count = ok("enregistrer_inventaire", {{"date", "2025-02-28"}, {"comptages", Json::array({{{"article", a}, {"quantite", 7}}})}});
  EXPECT_EQ(count["inventaire"]["variation"], -3000);
  EXPECT_EQ(count["inventaire"]["ecarts"][0]["quantite"], 1);
  EXPECT_EQ(voucher(count["numero"].get<std::string>()), (std::vector<Line>{{"6031", 3000, 0}, {"311", 0, 3000}}));
  // Nothing changed since: nothing to post.
  EXPECT_EQ(ok("enregistrer_inventaire", {{"date", "2025-03-31"}, {"comptages", Json::array()}})["numero"], nullptr);
  EXPECT_EQ(refused("enregistrer_inventaire", {{"date", "2025-03-01"}, {"comptages", Json::array()}}),
            "Un inventaire plus récent existe déjà (2025-03-31).");
}

TEST_F(ExampleFlow, CmupFollowsEntriesAtDifferentCostsAndExits) {
  const auto a = article("ART-1", "Article");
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
  buy("R3", "2025-03-04", 250, 1500);
  const Json moves = ok("get_mouvements", {{"du", "2025-03-01"}, {"au", "2025-03-31"}});
  std::vector<std::int64_t> cmups;
  for (const Json& m : moves) cmups.push_back(m["cmup_apres"]);
  EXPECT_EQ(cmups, (std::vector<std::int64_t>{1000, 1300, 1300, 1400}));
  EXPECT_EQ(moves[2]["cout_unitaire"], 1300);
  EXPECT_EQ(ok("get_stock_valorise", Json::object())[0]["valeur"], 500 * 1400);
}

TEST_F(ExampleFlow, FreeGoodsEnterAndLeaveTheStockWithNoVoucher) {
  const auto a = article("DON-1", "Échantillon");
  const std::int64_t id = ok("add_achat_detaille", {{"achat", {{"date", "2025-03-01"}, {"fournisseur", "F"},
      {"reference", "GRATUIT"}, {"lignes", Json::array({{{"article", a}, {"quantite", 5}, {"prix_unitaire", 0}}})}}}})["achat"]["id"];
  ok("recevoir_achat", {{"id", id}});
  const std::int64_t vente = ok("add_vente", {{"vente", {{"date", "2025-03-02"}, {"client", "C"},
      {"lignes", Json::array({{{"article", a}, {"quantite", 2}, {"prix_unitaire", 0}}})}}}})["vente"]["id"];
  ok("valider_vente", {{"id", vente}});
  EXPECT_EQ(raw().value("SELECT quantite FROM articles WHERE code = 'DON-1'"), "3");
  EXPECT_EQ(raw().value("SELECT count(*) FROM pieces"), "0");
}

}  // namespace
