// Every refusal is the same French sentence on both engines and writes
// nothing: no movement, no voucher, no line, no quantity, state, number or
// account changes.
#include "tests/trade/trade_engine_fixture.h"

namespace {

class Refusals : public trade_test::TradeEngineTest {
 protected:
  void SetUp() override {
    TradeEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    a_ = article("ART-002", "Stylo bleu");
    b_ = article("ART-003", "Ramette");
    pending_ = purchase("ACH-1", 10);
    received_ = purchase("ACH-2", 5);
    ok("recevoir_achat", {{"id", received_}});
    draft_ = ok("add_vente", {{"vente", {{"date", "2025-02-01"}, {"client", "Kone"},
        {"lignes", Json::array({{{"article", b_}, {"quantite", 1}, {"prix_unitaire", 900}},
                                {{"article", a_}, {"quantite", 6}, {"prix_unitaire", 300}}})}}}})["vente"]["id"];
  }

  std::int64_t purchase(const std::string& reference, int quantite) {
    return ok("add_achat_detaille", {{"achat", {{"date", "2025-02-01"}, {"fournisseur", "Diallo"}, {"reference", reference},
        {"lignes", Json::array({{{"article", a_}, {"quantite", quantite}, {"prix_unitaire", 100}}})}}}})["achat"]["id"];
  }

  Json line(Json article, Json quantite, Json prix) {
    return Json::array({{{"article", article}, {"quantite", quantite}, {"prix_unitaire", prix}}});
  }
  Json achat(Json fields) {
    Json achat = {{"date", "2025-02-02"}, {"fournisseur", "X"}, {"reference", "NEW"}, {"lignes", line(a_, 1, 1)}};
    for (auto& [key, value] : fields.items()) achat[key] = value;
    return {{"achat", achat}};
  }

  std::int64_t a_ = 0, b_ = 0, pending_ = 0, received_ = 0, draft_ = 0;
};

TEST_P(Refusals, ASaleBeyondTheStockNamesTheArticleAndWritesNothing) {
  // Ramette has no stock; Stylo has 5 of the 6 asked: the first short line is named.
  const auto before = snapshot();
  EXPECT_EQ(refused("valider_vente", {{"id", draft_}}),
            "Stock insuffisant pour l'article ART-003 Ramette : 0 disponible(s), 1 demandé(s).");
  EXPECT_EQ(snapshot(), before);
  ok("ajuster_stock", {{"article", b_}, {"quantite", 3}, {"motif", "Trouvé"}, {"date", "2025-02-01"}});
  const auto after_adjustment = snapshot();
  EXPECT_EQ(refused("valider_vente", {{"id", draft_}}),
            "Stock insuffisant pour l'article ART-002 Stylo bleu : 5 disponible(s), 6 demandé(s).");
  EXPECT_EQ(snapshot(), after_adjustment);
  // The number FV-2025-0001 was not spent by the refusals.
  ok("ajuster_stock", {{"article", a_}, {"quantite", 1}, {"motif", "Trouvé"}, {"date", "2025-02-01"}});
  EXPECT_EQ(ok("valider_vente", {{"id", draft_}})["vente"]["numero"], "FV-2025-0001");
}

TEST_P(Refusals, TableOfRefusedCommands) {
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"add_achat_detaille", achat({{"reference", "ACH-1"}}), "La référence d'achat ACH-1 existe déjà."},
      {"add_achat_detaille", achat({{"lignes", Json::array()}}), "Le document doit avoir au moins une ligne."},
      {"add_achat_detaille", achat({{"lignes", line("NOPE", 1, 1)}}), "Ligne 1 : Article introuvable : NOPE."},
      {"add_vente", {{"vente", {{"date", "2025-02-01"}, {"client", "K"}, {"lignes", line(999, 1, 1)}}}},
       "Ligne 1 : Article introuvable : 999."},
      {"add_achat_detaille", achat({{"lignes", line(a_, 0, 1)}}), "Ligne 1 : la quantité doit être un entier positif."},
      {"add_achat_detaille", achat({{"lignes", line(a_, 2.5, 1)}}), "Ligne 1 : la quantité doit être un entier positif."},
      {"add_achat_detaille", achat({{"lignes", line(a_, 1, 10.5)}}),
       "Ligne 1 : le prix unitaire doit être un montant en FCFA entiers, positif ou nul."},
      {"add_achat_detaille", achat({{"lignes", line(a_, 1, -1)}}),
       "Ligne 1 : le prix unitaire doit être un montant en FCFA entiers, positif ou nul."},
      {"add_achat_detaille", achat({{"lignes", line(a_, 1 << 30, 1 << 30)}}), "Ligne 1 : le montant dépasse la limite de 2^53 FCFA."},
      {"add_achat_detaille", achat({{"taux_tva", 120}}), "Le taux de TVA doit être un pourcentage entre 0 et 100 (deux décimales au plus)."},
      {"add_achat_detaille", achat({{"date", "2025-02-30"}}), "La date doit être une date valide (AAAA-MM-JJ)."},
      {"add_achat_detaille", achat({{"fournisseur", "  "}}), "Le fournisseur est obligatoire."},
      {"add_achat_detaille", Json::object(), "Champ manquant : l'achat."},
      {"recevoir_achat", {{"id", received_}}, "L'achat ACH-2 est « Reçu » : seul un achat « En attente » peut être reçu."},
      {"recevoir_achat", {{"id", 999}}, "Achat détaillé introuvable : 999."},
      {"recevoir_achat", {{"id", 0}}, "L'identifiant doit être un identifiant (nombre entier positif)."},
      {"recevoir_achat", {{"id", "1"}}, "L'identifiant doit être un identifiant (nombre entier positif)."},
      {"payer_achat", {{"id", pending_}, {"moyen", "banque"}, {"date", "2025-02-03"}},
       "L'achat ACH-1 est « En attente » : seul un achat « Reçu » peut être payé."},
      {"payer_achat", {{"id", received_}, {"moyen", "cheque"}, {"date", "2025-02-03"}},
       "Le moyen de paiement doit être « banque » ou « caisse »."},
      {"payer_achat", {{"id", received_}, {"moyen", "banque"}, {"date", "2025-02-03"}, {"montant", 591}},
       "Le montant dépasse le reste à régler (590 FCFA)."},
      {"payer_achat", {{"id", received_}, {"moyen", "banque"}, {"date", "2025-02-03"}, {"montant", 0}},
       "Le montant doit être supérieur à 0."},
      {"annuler_achat", {{"id", received_}}, "L'achat ACH-2 est « Reçu » : seul un achat « En attente » peut être annulé."},
      {"encaisser_vente", {{"id", draft_}, {"moyen", "caisse"}, {"date", "2025-02-03"}},
       "La vente n° " + std::to_string(draft_) + " (brouillon) est « Brouillon » : seule une vente validée peut être encaissée."},
      {"retourner_achat", {{"id", received_}, {"date", "2025-02-03"}, {"lignes", Json::array({{{"article", a_}, {"quantite", 6}}})}},
       "Ligne 1 : il ne reste que 5 unité(s) de ART-002 Stylo bleu à retourner sur l'achat ACH-2, 6 demandée(s)."},
      {"add_vente", {{"vente", {{"date", "2025-02-01"}, {"client", "K"}, {"lignes", line(a_, 1, 1)}, {"taux_tva", "18"}}}},
       "Le taux de TVA doit être un pourcentage entre 0 et 100 (deux décimales au plus)."},
      {"ajuster_stock", {{"article", a_}, {"quantite", -6}, {"motif", "Perte"}},
       "Stock insuffisant pour l'article ART-002 Stylo bleu : 5 disponible(s), 6 demandé(s)."},
      {"ajuster_stock", {{"article", a_}, {"quantite", 0}, {"motif", "Perte"}}, "La quantité d'un ajustement ne peut pas être 0."},
      {"ajuster_stock", {{"article", a_}, {"quantite", 1}, {"motif", ""}}, "Le motif est obligatoire."},
      {"enregistrer_inventaire", {{"date", "2025-02-28"}, {"comptages", Json::array({{{"article", a_}, {"quantite", 1}}, {{"article", a_}, {"quantite", 2}}})}},
       "Comptage 2 : l'article ART-002 est compté deux fois."},
      {"enregistrer_inventaire", {{"date", "2025-02-28"}, {"comptages", Json::array({{{"article", a_}, {"quantite", -1}}})}},
       "Comptage 1 : la quantité comptée doit être un entier positif ou nul."},
      {"get_mouvements", {{"du", "2025-01-01"}}, "Champ manquant : La date de fin (au)."},
      {"get_ventes", {{"du", "2025-02-30"}, {"au", "2025-12-31"}}, "La date de début (du) doit être une date valide (AAAA-MM-JJ)."},
      {"get_achats_detailles", {{"du", "2025-12-31"}, {"au", "2025-01-01"}}, "La période est inversée : « du » est après « au »."},
  };
  for (const Case& c : cases) {
    const auto before = snapshot();
    EXPECT_EQ(refused(c.command, c.args), c.error) << c.command << " " << c.args.dump();
    EXPECT_EQ(snapshot(), before) << c.command << " " << c.args.dump();
  }
}

TEST_P(Refusals, TheLedgerRefusesAClosedYearAndTheWholeReceiptIsUndone) {
  raw_exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2025, '2026-01-10')");
  const auto before = snapshot();
  const std::string error = refused("recevoir_achat", {{"id", pending_}});
  EXPECT_NE(error.find("2025"), std::string::npos) << error;
  EXPECT_EQ(snapshot(), before);
}

TRADE_ON_BOTH_ENGINES(Refusals);

}  // namespace
