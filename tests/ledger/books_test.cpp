// The books on the local file through the record command the "Nouvelle
// écriture" dialog uses (store::add_ecriture): lines saved one by one grow
// a draft, and the guards refuse a line under a validated number. The same
// books through their own commands, on both engines, are engines_test.cpp.
#include <gtest/gtest.h>

#include "fixture.h"
#include "store/record_commands.h"
#include "tests/on_file.h"

namespace ledger_test {
namespace {

// A later line typed with a validated voucher's number cannot join it.
TEST_F(BooksTest, ALineSavedUnderAValidatedNumberCannotJoinIt) {
  validate({add(piece("2025-02-01", "AC"))});
  auto joined = test_support::on_file(
      *db_, store::add_ecriture, store::Ecriture{std::nullopt, "2025-02-01", "6011", "ajout", 5, 0, "AC-2025-0001"});
  ASSERT_FALSE(joined.ok());
  EXPECT_EQ(joined.error(),
            "Pièce validée : aucune ligne ne peut y être ajoutée (corrigez-la par une contre-passation).");
  EXPECT_EQ(count("ecritures"), "2");
}

// The "Nouvelle écriture" dialog saves one line at a time; the lines of one
// "Pièce" text grow one draft, which is validated once it balances.
TEST_F(BooksTest, LinesSavedOneByOneGrowTheDraftOfTheirPieceText) {
  auto add_line = [&](const std::string& compte, double debit, double credit) {
    return test_support::on_file(
        *db_, store::add_ecriture,
        store::Ecriture{std::nullopt, "2025-01-10", compte, "Facture F-7", debit, credit, "F-7"});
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
  auto reserved = test_support::on_file(*db_, store::add_ecriture,
                                        store::Ecriture{std::nullopt, "2025-01-10", "6011", "x", 1, 0, "VT-2025-0001"});
  ASSERT_FALSE(reserved.ok());
  EXPECT_EQ(reserved.error(), "Ce numéro de pièce est réservé aux pièces validées : choisissez une autre pièce.");
}

// A draft's provisional key is "BR-<id>"; a piece text typed line by line
// may already hold the next one: that id is passed over, both drafts keep
// their own lines.
TEST_F(BooksTest, ADraftKeyAlreadyTypedAsAPieceTextIsPassedOver) {
  ASSERT_TRUE(test_support::on_file(*db_, store::add_ecriture,
                                    store::Ecriture{std::nullopt, "2025-01-10", "6011", "x", 1, 0, "BR-2"})
                  .ok());
  ASSERT_TRUE(test_support::on_file(*db_, store::add_ecriture,
                                    store::Ecriture{std::nullopt, "2025-01-10", "6011", "y", 1, 0, "BR-4"})
                  .ok());
  EXPECT_EQ(add(piece()), 3);
  EXPECT_EQ(add(piece()), 5);
  EXPECT_EQ(raw().value("SELECT group_concat(id || '=' || cle, ' ') FROM (SELECT * FROM pieces ORDER BY id)"),
            "1=BR-2 2=BR-4 3=BR-3 5=BR-5");
  EXPECT_EQ(raw().value("SELECT group_concat(piece || ':' || n, ' ') FROM "
                        "(SELECT piece, count(*) AS n FROM ecritures GROUP BY piece ORDER BY piece)"),
            "BR-2:1 BR-3:2 BR-4:1 BR-5:2");
}

}  // namespace
}  // namespace ledger_test
