// Purchases, sales and stock on both engines: the same commands give the
// same documents, numbers, vouchers, stock and French refusals on the local
// SQLite file and on a PostgreSQL server (tests/trade/trade_engine_fixture.h:
// a fresh schema per case). The worked example's month is in
// example_flow_test.cpp, the table of refusals in refusals_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/anchor.h"
#include "ledger/closing.h"
#include "tests/trade/trade_engine_fixture.h"
#include "trade/unfinished_documents.h"

namespace {

using trade_test::Line;

class TradeEngines : public trade_test::TradeEngineTest {};

// The other ends of a purchase, and a second stock count, on both engines.
TEST_P(TradeEngines, ACancelledPurchaseAFullReturnAndASecondCount) {
  const auto a = article("ART-1", "Article");
  const std::int64_t dropped = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-04"}, {"fournisseur", "F"},
      {"reference", "R0"}, {"lignes", lines(a, 3, 700)}}}})["achat"]["id"];
  EXPECT_EQ(ok("annuler_achat", {{"id", dropped}})["achat"]["statut"], "Annulé");
  const std::int64_t achat = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "F"},
      {"reference", "R1"}, {"lignes", lines(a, 10, 1000)}}}})["achat"]["id"];
  ok("recevoir_achat", {{"id", achat}});
  EXPECT_EQ(ok("enregistrer_inventaire", {{"date", "2025-01-31"}, {"comptages", Json::array({{{"article", a}, {"quantite", 9}}})}})
                ["inventaire"]["variation"], 9000);
  const Json returned = ok("retourner_achat", {{"id", achat}, {"date", "2025-02-01"}, {"lignes", Json::array({{{"article", a}, {"quantite", 9}}})}});
  EXPECT_EQ(returned["achat"]["statut"], "Reçu");
  EXPECT_EQ(refused("retourner_achat", {{"id", achat}, {"date", "2025-02-02"}}),
            "Stock insuffisant pour l'article ART-1 Article : 0 disponible(s), 1 demandé(s).");
  ok("ajuster_stock", {{"article", a}, {"quantite", 1}, {"motif", "Retrouvé"}, {"date", "2025-02-02"}});
  const Json rest = ok("retourner_achat", {{"id", achat}, {"date", "2025-02-03"}});
  EXPECT_EQ(rest["achat"]["statut"], "Retourné");
  EXPECT_EQ(rest["achat"]["reste"], 0);
  const Json count = ok("enregistrer_inventaire", {{"date", "2025-02-28"}, {"comptages", Json::array()}});
  EXPECT_EQ(count["inventaire"]["variation"], -9000);
  EXPECT_EQ(voucher(count["numero"].get<std::string>()), (std::vector<Line>{{"6031", 9000, 0}, {"311", 0, 9000}}));
  EXPECT_EQ(refused("enregistrer_inventaire", {{"date", "2025-02-01"}, {"comptages", Json::array()}}),
            "Un inventaire plus récent existe déjà (2025-02-28).");
  EXPECT_EQ(ok("verifier_journal", Json::object())["ok"], true);
}

// A quantity changed behind the movements' back (another tool) shows in the
// journal's check, on both engines.
TEST_P(TradeEngines, TheJournalCheckNamesAnArticleWhoseQuantityIsNotItsMovements) {
  const auto a = article("ART-1", "Article", 4, 250);
  article("ART-2", "Autre", 2, 100);
  EXPECT_EQ(ok("verifier_journal", Json::object())["ok"], true);
  raw_exec("UPDATE articles SET quantite = 9 WHERE id = " + std::to_string(a));
  const Json check = ok("verifier_journal", Json::object());
  EXPECT_EQ(check["ok"], false);
  EXPECT_EQ(check["stocks_incoherents"],
            (Json::array({{{"article", a}, {"code", "ART-1"}, {"quantite", 9}, {"mouvements", 4}}})));
}

// A supplier's sub-accounts are numbered the same way on both engines,
// whatever other accounts of seven digits exist.
TEST_P(TradeEngines, NewSuppliersAndClientsTakeTheNextFreeSubAccount) {
  const auto a = article("ART-1", "Article", 10, 100);
  ok(ledger::add_compte, {{"compte", {{"numero", "4011007"}, {"intitule", "Ancien fournisseur"}}}});
  ok(ledger::add_compte, {{"compte", {{"numero", "40110099"}, {"intitule", "Pas un sous-compte à trois chiffres"}}}});
  const Json first = ok("add_achat_detaille", {{"achat", {{"date", "2025-02-01"}, {"fournisseur", "Fournisseur Ba"},
      {"reference", "R1"}, {"lignes", lines(a, 1, 10)}}}});
  EXPECT_EQ(first["achat"]["compte_fournisseur"], "4011008");
  EXPECT_EQ(raw_value("SELECT intitule FROM comptes WHERE numero = '4011008'"), "Fournisseur Ba");
  EXPECT_EQ(ok("add_achat_detaille", {{"achat", {{"date", "2025-02-01"}, {"fournisseur", "Fournisseur Ba"},
      {"reference", "R2"}, {"lignes", lines(a, 1, 10)}}}})["achat"]["compte_fournisseur"], "4011008");
  EXPECT_EQ(ok("add_vente", {{"vente", {{"date", "2025-02-01"}, {"client", "Sy"}, {"lignes", lines(a, 1, 10)}}}})["vente"]["compte_client"],
            "4111001");
}

// Once 2025 is closed, nothing is dated in it or before it: no document, no
// payment, no stock movement, no voucher, whether through the commands
// (a French sentence naming the first open day, nothing written) or written
// by another tool (the file's own rule).
TEST_P(TradeEngines, NothingIsDatedOnOrBeforeTheLatestClosedExercice) {
  const auto a = article("ART-1", "Article");
  raw_exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2025, '2026-01-10')");
  const std::int64_t achat = ok("add_achat_detaille", {{"achat", {{"date", "2026-01-05"}, {"fournisseur", "F"},
      {"reference", "R1"}, {"lignes", lines(a, 10, 1000)}}}})["achat"]["id"];
  ok("recevoir_achat", {{"id", achat}});
  const std::int64_t vente = ok("add_vente", {{"vente", {{"date", "2026-01-06"}, {"client", "C"}, {"lignes", lines(a, 1, 2000)}}}})
                                 ["vente"]["id"];
  ok("valider_vente", {{"id", vente}});
  const auto achat_on = [&](const std::string& date) {
    return Json{{"achat", {{"date", date}, {"fournisseur", "F"}, {"reference", "R2"}, {"lignes", lines(a, 1, 10)}}}};
  };

  const std::string closed = "L'exercice 2025 est clos : aucune opération ne peut plus être datée avant le 01/01/2026.";
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"add_achat_detaille", achat_on("2025-12-31"), closed},
      {"add_achat_detaille", achat_on("2024-03-01"), closed},
      {"add_achat_detaille", achat_on("0500-03-01"), "La date doit être une date valide (AAAA-MM-JJ)."},
      {"payer_achat", {{"id", achat}, {"moyen", "banque"}, {"date", "2025-12-31"}}, closed},
      {"retourner_achat", {{"id", achat}, {"date", "2025-12-31"}}, closed},
      {"add_vente", {{"vente", {{"date", "2024-06-01"}, {"client", "C"}, {"lignes", lines(a, 1, 2000)}}}}, closed},
      {"encaisser_vente", {{"id", vente}, {"moyen", "caisse"}, {"date", "2025-12-31"}}, closed},
      {"ajuster_stock", {{"article", a}, {"quantite", 1}, {"motif", "Trouvé"}, {"date", "2025-12-31"}}, closed},
      {"enregistrer_inventaire", {{"date", "2024-12-31"}, {"comptages", Json::array()}}, closed},
  };
  const auto before = snapshot();
  for (const Case& c : cases) EXPECT_EQ(refused(c.command, c.args), c.error) << c.command << " " << c.args.dump();
  EXPECT_EQ(EngineTest::refused(ledger::add_piece, {{"piece", piece("2024-05-01")}}),
            "L'exercice 2025 est clos : aucune pièce ne peut plus être datée avant le 01/01/2026.");
  EXPECT_EQ(EngineTest::refused(ledger::add_piece, {{"piece", piece("2025-05-01")}}),
            "L'exercice 2025 est clos : aucune pièce ne peut plus y être datée.");

  // Another tool writing the tables directly meets the same rule.
  const std::string rule = "Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.";
  EXPECT_EQ(raw_error("INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES ('X', '2024-01-02', 'OD', 'x', 'x')"), rule);
  EXPECT_EQ(raw_error("INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES ('2024-01-02', '571', 'x', 1, 0, 'Y')"),
            rule);
  EXPECT_EQ(raw_error("INSERT INTO achats (date, fournisseur, reference, montant, statut) VALUES ('2024-01-02', 'F', 'R9', 1, 'En attente')"),
            rule);
  EXPECT_EQ(raw_error("UPDATE ventes SET date = '2025-01-06' WHERE id = " + std::to_string(vente)), rule);
  EXPECT_EQ(raw_error("INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, motif, origine, document) "
                      "VALUES ('2025-12-31', " + std::to_string(a) + ", 'entree', 1, 1, 1, 'x', 'ajustement', 'x')"),
            rule);
  EXPECT_EQ(snapshot(), before);

  EXPECT_EQ(ok("payer_achat", {{"id", achat}, {"moyen", "banque"}, {"date", "2026-01-01"}})["numero"], "BQ-2026-0001");
  // A list's period is a bound, not a date in the books: the page reads
  // everything from 0001-01-01.
  EXPECT_EQ(ok("get_achats_detailles", {{"du", "0001-01-01"}, {"au", "9999-12-31"}}).size(), 1u);
  EXPECT_EQ(ok("get_ventes", {{"du", "0001-01-01"}, {"au", "9999-12-31"}}).size(), 1u);
}

// A voucher a purchase, a sale, a payment, a return or a stock count posted
// is corrected through its document: reversing it from the journal would
// leave the document paid, received or sold while the ledger undid it.
TEST_P(TradeEngines, AVoucherPostedByADocumentIsNotReversedFromTheJournal) {
  const auto a = article("ART-1", "Article");
  const std::int64_t achat = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "F"},
      {"reference", "F-77"}, {"lignes", lines(a, 10, 1000)}}}})["achat"]["id"];
  ok("recevoir_achat", {{"id", achat}});
  ok("payer_achat", {{"id", achat}, {"moyen", "banque"}, {"date", "2025-01-06"}, {"montant", 500}});
  const std::int64_t vente = ok("add_vente", {{"vente", {{"date", "2025-01-07"}, {"client", "C"}, {"lignes", lines(a, 2, 2000)}}}})
                                 ["vente"]["id"];
  ok("valider_vente", {{"id", vente}});
  ok("encaisser_vente", {{"id", vente}, {"moyen", "caisse"}, {"date", "2025-01-08"}});
  ok("enregistrer_inventaire", {{"date", "2025-01-31"}, {"comptages", Json::array({{{"article", a}, {"quantite", 7}}})}});
  ok("retourner_achat", {{"id", achat}, {"date", "2025-02-01"}, {"lignes", Json::array({{{"article", a}, {"quantite", 1}}})}});

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"AC-2025-0001", "La pièce AC-2025-0001 a été passée par la réception de l'achat F-77 : corrigez-la par un retour de "
                       "l'achat (page Achats), pas par une contre-passation."},
      {"BQ-2025-0001", "La pièce BQ-2025-0001 a été passée par un paiement de l'achat F-77 : elle ne se contre-passe pas "
                       "depuis le journal, l'achat resterait réglé."},
      {"VT-2025-0001", "La pièce VT-2025-0001 a été passée par la vente FV-2025-0001 : elle ne se contre-passe pas depuis le "
                       "journal, la facture et le stock resteraient inchangés."},
      {"CA-2025-0001", "La pièce CA-2025-0001 a été passée par un encaissement de la vente FV-2025-0001 : elle ne se "
                       "contre-passe pas depuis le journal, la vente resterait encaissée."},
      {"OD-2025-0001", "La pièce OD-2025-0001 a été passée par l'inventaire du 31/01/2025 : corrigez le stock par un nouvel "
                       "inventaire, pas par une contre-passation."},
      {"AC-2025-0002", "La pièce AC-2025-0002 a été passée par un retour de l'achat F-77 : elle ne se contre-passe pas "
                       "depuis le journal, le stock et l'achat resteraient inchangés."},
  };
  const auto before = snapshot();
  for (const auto& [numero, error] : cases) {
    const std::string id = raw_value("SELECT id FROM pieces WHERE numero = '" + numero + "'");
    ASSERT_FALSE(id.empty()) << numero;
    EXPECT_EQ(EngineTest::refused(ledger::contrepasser_piece, {{"id", std::stoll(id)}, {"date", "2025-03-01"}}), error);
  }
  EXPECT_EQ(snapshot(), before);

  // Another tool linking a reversal to such a voucher meets the file's rule.
  const std::int64_t draft = add(piece("2025-03-02"));
  EXPECT_EQ(raw_error("UPDATE pieces SET contrepasse = (SELECT id FROM pieces WHERE numero = 'VT-2025-0001') WHERE id = " +
                      std::to_string(draft)),
            "Cette pièce a été passée par un document (achat, vente, règlement, retour ou inventaire) : corrigez-la depuis "
            "ce document, pas par une contre-passation.");
  // A voucher of the user's own is reversed as before.
  validate({draft});
  EXPECT_FALSE(ok(ledger::contrepasser_piece, {{"id", draft}, {"date", "2025-03-03"}}).is_null());
}

// A purchase received seals its voucher inside trade's own transaction: on
// the local file the chain's anchor follows it once committed, so a tail cut
// after it is reported (the server keeps its anchor in a table).
TEST_P(TradeEngines, TheAnchorFollowsTheVouchersTradeSeals) {
  if (postgres()) GTEST_SKIP() << "the server's anchor is the ancre_chaine row, kept by its trigger";
  const auto a = article("ART-1", "Article");
  const std::int64_t achat = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "F"},
      {"reference", "R1"}, {"lignes", lines(a, 10, 1000)}}}})["achat"]["id"];
  ok("recevoir_achat", {{"id", achat}});
  ok("payer_achat", {{"id", achat}, {"moyen", "banque"}, {"date", "2025-01-06"}});
  auto anchor = ledger::read_anchor(ledger::anchor_path(path_));
  ASSERT_TRUE(anchor.ok() && *anchor) << (anchor ? "no anchor" : anchor.error());
  EXPECT_EQ((*anchor)->rang, 2);
  EXPECT_EQ((*anchor)->hash, raw_value("SELECT hash FROM pieces WHERE rang = 2"));
}

// An article sold out is worth nothing and keeps the unit cost it last
// had, in the valued stock as in the Stock page's reading.
TEST_P(TradeEngines, ASoldOutArticleKeepsItsLastUnitCost) {
  const auto a = article("ART-1", "Article");
  const std::int64_t achat = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "F"},
      {"reference", "R1"}, {"lignes", lines(a, 3, 1000)}}}})["achat"]["id"];
  ok("recevoir_achat", {{"id", achat}});
  const std::int64_t vente = ok("add_vente", {{"vente", {{"date", "2025-01-06"}, {"client", "C"},
                                                         {"lignes", lines(a, 3, 2000)}}}})["vente"]["id"];
  ok("valider_vente", {{"id", vente}});
  const Json valued = ok("get_stock_valorise", Json::object());
  ASSERT_EQ(valued.size(), 1u);
  EXPECT_EQ(valued[0]["quantite"], 0);
  EXPECT_EQ(valued[0]["valeur"], 0);
  EXPECT_EQ(valued[0]["cmup"], 1000);
}

// A year with a purchase still on order or a sale still a draft cannot be
// closed (none of them could be finished once it is); documents of the next
// year do not count.
TEST_P(TradeEngines, AYearClosesOnlyOnceItsPurchasesAndSalesAreFinished) {
  const auto a = article("ART-1", "Article", 5, 100);
  const auto order = [&](const std::string& date, const std::string& reference) -> std::int64_t {
    return ok("add_achat_detaille", {{"achat", {{"date", date}, {"fournisseur", "F"}, {"reference", reference},
                                                {"lignes", lines(a, 2, 100)}}}})["achat"]["id"];
  };
  const auto close = [&] {
    return ledger::cloturer_exercice(session(), {{"exercice", 2025}}, trade::unfinished_documents_refusal);
  };
  const std::int64_t dropped = order("2025-03-01", "R1");
  const std::int64_t awaited = order("2025-05-01", "R2");
  order("2026-01-05", "R3");
  const std::int64_t vente = ok("add_vente", {{"vente", {{"date", "2025-04-01"}, {"client", "C"},
                                                         {"lignes", lines(a, 1, 300)}}}})["vente"]["id"];
  const std::string tail = " : réceptionnez ou annulez ses achats, validez ses ventes avant la clôture.";
  EXPECT_EQ(close().error(), "L'exercice 2025 a encore 2 achats non réceptionnés et 1 vente en brouillon" + tail);
  ok("annuler_achat", {{"id", dropped}});
  ok("recevoir_achat", {{"id", awaited}});
  EXPECT_EQ(close().error(), "L'exercice 2025 a encore 1 vente en brouillon" + tail);
  EXPECT_EQ(raw_value("SELECT COUNT(*) FROM exercices_clos"), "0");
  ok("valider_vente", {{"id", vente}});
  ASSERT_TRUE(close().ok());
  EXPECT_EQ(raw_value("SELECT annee FROM exercices_clos"), "2025");
}

TRADE_ON_BOTH_ENGINES(TradeEngines);

}  // namespace
