// The books through their commands: drafts, validation and its numbers,
// reversal, the line-by-line drafts of add_ecriture, the journal's pages and
// the chart.
#include <gtest/gtest.h>

#include "fixture.h"
#include "store/record_commands.h"

namespace ledger_test {
namespace {

TEST_F(BooksTest, ADraftIsStoredWithItsLinesAndComesBackAsThePageReadsIt) {
  const Json draft = ok(ledger::add_piece, {{"piece", piece()}});
  const std::int64_t id = draft["id"];
  EXPECT_EQ(draft.dump(),
            R"({"id":)" + std::to_string(id) +
                R"(,"numero":null,"date":"2025-01-05","journal":"OD","libelle":"Pièce de test","reference":"REF-1",)"
                R"("etat":"brouillard","valide_le":null,"contrepasse":null,"contrepassee_par":null,"lignes":[)"
                R"({"compte":"6011","intitule":"Dans la Région","libelle":"Achat","debit":1000,"credit":0},)"
                R"({"compte":"4011","intitule":"Fournisseurs","libelle":"Fournisseur","debit":0,"credit":1000}],)"
                R"("total_debit":1000,"total_credit":1000})");
  // The lines are journal rows carrying the draft's provisional piece text.
  EXPECT_EQ(raw().column("SELECT piece || ' ' || compte || ' ' || debit || ' ' || credit FROM ecritures ORDER BY id"),
            (std::vector<std::string>{"BR-" + std::to_string(id) + " 6011 1000.0 0.0",
                                      "BR-" + std::to_string(id) + " 4011 0.0 1000.0"}));

  Json changed = piece("2025-01-07", "AC", 2500);
  changed["lignes"].push_back(line("6011", 500, 0));
  changed["lignes"][1]["credit"] = 3000;
  const Json updated = ok(ledger::update_piece, {{"id", id}, {"piece", changed}});
  EXPECT_EQ(updated["journal"], "AC");
  EXPECT_EQ(updated["lignes"].size(), 3u);
  EXPECT_EQ(updated["total_debit"], 3000);
  EXPECT_EQ(count("ecritures"), "3");

  EXPECT_TRUE(ok(ledger::delete_piece, {{"id", id}}).is_null());
  EXPECT_EQ(count("pieces"), "0");
  EXPECT_EQ(count("ecritures"), "0");
}

TEST_F(BooksTest, ValidationNumbersPerJournalAndYearInDateOrderAndMakesTheVoucherFinal) {
  const std::int64_t later = add(piece("2025-03-01", "AC"));
  const std::int64_t earlier = add(piece("2025-02-01", "AC"));
  const std::int64_t other_journal = add(piece("2025-02-15", "VT"));
  const std::int64_t next_year = add(piece("2026-01-02", "AC"));
  const Json validated = validate({later, earlier, other_journal, next_year});
  ASSERT_EQ(validated.size(), 4u);
  std::map<std::int64_t, std::string> numbers;
  for (const Json& v : validated) {
    EXPECT_EQ(v["etat"], "validee");
    EXPECT_TRUE(v["valide_le"].is_string());
    numbers[v["id"]] = v["numero"];
  }
  EXPECT_EQ(numbers[earlier], "AC-2025-0001");
  EXPECT_EQ(numbers[later], "AC-2025-0002");
  EXPECT_EQ(numbers[other_journal], "VT-2025-0001");
  EXPECT_EQ(numbers[next_year], "AC-2026-0001");
  EXPECT_EQ(raw().value("SELECT group_concat(DISTINCT piece) FROM ecritures WHERE piece LIKE 'AC-2025-0001'"),
            "AC-2025-0001");

  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {earlier}}}), "La pièce AC-2025-0001 est déjà validée.");
  EXPECT_EQ(refused(ledger::update_piece, {{"id", earlier}, {"piece", piece()}}),
            "La pièce AC-2025-0001 est validée : elle ne peut plus être modifiée ni supprimée (corrigez-la par une "
            "contre-passation).");
  EXPECT_EQ(refused(ledger::delete_piece, {{"id", earlier}}),
            "La pièce AC-2025-0001 est validée : elle ne peut plus être modifiée ni supprimée (corrigez-la par une "
            "contre-passation).");
  // A later line typed with the voucher's number cannot join it.
  auto joined = store::add_ecriture(*db_, {std::nullopt, "2025-02-01", "6011", "ajout", 5, 0, "AC-2025-0001"});
  ASSERT_FALSE(joined.ok());
  EXPECT_EQ(joined.error(),
            "Pièce validée : aucune ligne ne peut y être ajoutée (corrigez-la par une contre-passation).");
  EXPECT_EQ(count("ecritures"), "8");
}

TEST_F(BooksTest, AReversalIsAValidatedMirrorPointingToTheVoucherItCancels) {
  const std::int64_t id = add(piece("2025-01-05", "BQ", 7000));
  validate({id});
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-01-04"}}),
            "La contre-passation ne peut pas être datée avant la pièce qu'elle annule (2025-01-05).");
  const Json reversal = ok(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-01-20"}});
  EXPECT_EQ(reversal["numero"], "BQ-2025-0002");
  EXPECT_EQ(reversal["etat"], "validee");
  EXPECT_EQ(reversal["contrepasse"], id);
  EXPECT_EQ(reversal["reference"], "BQ-2025-0001");
  EXPECT_EQ(reversal["lignes"][0]["credit"], 7000);
  EXPECT_EQ(reversal["lignes"][1]["debit"], 7000);
  EXPECT_EQ(reversal["date"], "2025-01-20");

  const Json original = ok(ledger::get_pieces, {{"du", "2025-01-05"}, {"au", "2025-01-05"}})["pieces"][0];
  EXPECT_EQ(original["contrepassee_par"], reversal["id"]);
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-01-21"}}),
            "La pièce BQ-2025-0001 est déjà contre-passée par la pièce BQ-2025-0002.");
  const std::int64_t draft = add(piece());
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", draft}, {"date", "2025-01-21"}}),
            "Seule une pièce validée se contre-passe ; un brouillard se modifie ou se supprime.");
  // Both together leave every account as it was.
  EXPECT_EQ(raw().value("SELECT sum(debit) - sum(credit) FROM ecritures WHERE compte = '6011' AND piece LIKE 'BQ-%'"),
            "0.0");
}

// The "Nouvelle écriture" dialog saves one line at a time; the lines of one
// "Pièce" text grow one draft, which is validated once it balances.
TEST_F(BooksTest, LinesSavedOneByOneGrowTheDraftOfTheirPieceText) {
  auto add_line = [&](const std::string& compte, double debit, double credit) {
    return store::add_ecriture(*db_, {std::nullopt, "2025-01-10", compte, "Facture F-7", debit, credit, "F-7"});
  };
  ASSERT_EQ(add_line("6011", 4000, 0).value(), "Écriture enregistrée avec succès");
  ASSERT_TRUE(add_line("4452", 720, 0).ok());
  const Json page = ok(ledger::get_pieces, Json::object());
  ASSERT_EQ(page["pieces"].size(), 1u);
  const Json draft = page["pieces"][0];
  EXPECT_EQ(draft["etat"], "brouillard");
  EXPECT_EQ(draft["reference"], "F-7");
  EXPECT_EQ(draft["journal"], "OD");
  EXPECT_EQ(draft["lignes"].size(), 2u);
  const std::int64_t id = draft["id"];
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {id}}}),
            "Le brouillard " + std::to_string(id) +
                " (« F-7 ») ne peut pas être validé : Pièce déséquilibrée : débit 4 720 FCFA, crédit 0 FCFA (écart "
                "4 720 FCFA).");
  ASSERT_TRUE(add_line("4011", 0, 4720).ok());
  EXPECT_EQ(validate({id})[0]["numero"], "OD-2025-0001");
  // A new line with the old piece text starts a new draft.
  ASSERT_TRUE(add_line("6011", 1, 0).ok());
  EXPECT_EQ(raw().value("SELECT count(*) FROM pieces WHERE cle = 'F-7' AND etat = 'brouillard'"), "1");
  // A number the validation hands out cannot be typed as a piece text.
  auto reserved = store::add_ecriture(*db_, {std::nullopt, "2025-01-10", "6011", "x", 1, 0, "VT-2025-0001"});
  ASSERT_FALSE(reserved.ok());
  EXPECT_EQ(reserved.error(), "Ce numéro de pièce est réservé aux pièces validées : choisissez une autre pièce.");
}

// A draft's provisional key is "BR-<id>"; a piece text typed line by line
// may already hold the next one: that id is passed over, both drafts keep
// their own lines.
TEST_F(BooksTest, ADraftKeyAlreadyTypedAsAPieceTextIsPassedOver) {
  ASSERT_TRUE(store::add_ecriture(*db_, {std::nullopt, "2025-01-10", "6011", "x", 1, 0, "BR-2"}).ok());
  ASSERT_TRUE(store::add_ecriture(*db_, {std::nullopt, "2025-01-10", "6011", "y", 1, 0, "BR-4"}).ok());
  EXPECT_EQ(add(piece()), 3);
  EXPECT_EQ(add(piece()), 5);
  EXPECT_EQ(raw().value("SELECT group_concat(id || '=' || cle, ' ') FROM (SELECT * FROM pieces ORDER BY id)"),
            "1=BR-2 2=BR-4 3=BR-3 5=BR-5");
  EXPECT_EQ(raw().value("SELECT group_concat(piece || ':' || n, ' ') FROM "
                        "(SELECT piece, count(*) AS n FROM ecritures GROUP BY piece ORDER BY piece)"),
            "BR-2:1 BR-3:2 BR-4:1 BR-5:2");
}

TEST_F(BooksTest, TheJournalComesInPagesNewestFirstWithFilters) {
  std::vector<std::int64_t> ids;
  for (int day = 1; day <= 9; ++day) {
    ids.push_back(add(piece("2025-02-0" + std::to_string(day), day % 2 ? "AC" : "VT", day * 100)));
  }
  validate({ids[0], ids[1]});
  std::vector<std::string> dates;
  Json args = {{"du", "2025-02-02"}, {"au", "2025-02-08"}, {"limite", 3}};
  for (int pages = 0;; ++pages) {
    ASSERT_LT(pages, 5);
    const Json page = ok(ledger::get_pieces, args);
    for (const Json& p : page["pieces"]) dates.push_back(p["date"]);
    if (page["suivant"].is_null()) break;
    args["apres"] = page["suivant"];
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"2025-02-08", "2025-02-07", "2025-02-06", "2025-02-05", "2025-02-04",
                                             "2025-02-03", "2025-02-02"}));
  EXPECT_EQ(ok(ledger::get_pieces, {{"journal", "VT"}})["pieces"].size(), 4u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"etat", "validee"}})["pieces"].size(), 2u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"compte", "601"}})["pieces"].size(), 9u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"compte", "7"}})["pieces"].size(), 0u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"limite", 1000}})["pieces"].size(), 9u);
  EXPECT_EQ(refused(ledger::get_pieces, {{"apres", "n'importe quoi"}}),
            "Le repère de page « n'importe quoi » n'est pas valide : reprenez depuis la première page.");
  EXPECT_EQ(refused(ledger::get_pieces, {{"du", "2025-03-01"}, {"au", "2025-02-01"}}),
            "La période est inversée : « du » doit précéder « au ».");
  EXPECT_EQ(refused(ledger::get_pieces, {{"etat", "finale"}}), "L'état d'une pièce est « brouillard » ou « validee ».");
}

TEST_F(BooksTest, TheChartIsSeededAndTakesSubAccounts) {
  const Json chart = ok(ledger::get_comptes, Json::object());
  std::map<std::size_t, int> by_length;
  for (const Json& c : chart) ++by_length[c["numero"].get<std::string>().size()];
  EXPECT_EQ(by_length[1], 9);
  EXPECT_EQ(by_length[2], 85);
  EXPECT_EQ(by_length[3], 430);
  EXPECT_GE(by_length[4], 29);
  EXPECT_EQ(chart[0].dump(), R"({"numero":"1","intitule":"Comptes de ressources durables","classe":1})");

  EXPECT_EQ(ok(ledger::add_compte, {{"compte", {{"numero", "4011001"}, {"intitule", " Fournisseur Diallo "}}}}).dump(),
            R"({"numero":"4011001","intitule":"Fournisseur Diallo","classe":4})");
  struct Case {
    Json compte;
    const char* message;
  };
  const Case cases[] = {
      {{{"numero", "4011001"}, {"intitule", "Encore"}}, "Le compte 4011001 existe déjà (Fournisseur Diallo)."},
      {{{"numero", "7"}, {"intitule", "x"}}, "Un numéro de compte compte de 2 à 12 chiffres."},
      {{{"numero", "40A1"}, {"intitule", "x"}}, "Le numéro de compte « 40A1 » doit être fait de chiffres (sans 0 en tête)."},
      {{{"numero", "7411"}, {"intitule", "x"}}, "Le compte 7411 doit prolonger un compte existant du plan."},
      {{{"numero", "4012"}, {"intitule", "  "}}, "Indiquez l'intitulé du compte 4012."},
  };
  for (const Case& c : cases) EXPECT_EQ(refused(ledger::add_compte, {{"compte", c.compte}}), c.message);
  // The new sub-account takes lines at once.
  Json p = piece();
  p["lignes"][1]["compte"] = "4011001";
  EXPECT_EQ(ok(ledger::add_piece, {{"piece", p}})["lignes"][1]["intitule"], "Fournisseur Diallo");
}

}  // namespace
}  // namespace ledger_test
