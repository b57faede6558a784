// Suppliers and clients as records: the account each one posts to (the one
// the user made in the chart, never a second automatic one), their fields,
// and the refusals that leave the books as they were, on both engines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/chart.h"
#include "tests/parties/party_fixture.h"

namespace parties_test {
namespace {

// Each test opens the engine named by its parameter before it runs.
class Parties : public PartyEngineTest {
 protected:
  void SetUp() override { open(GetParam()); }
  Json add_account(const std::string& numero, const std::string& intitule) {
    return ok(ledger::add_compte, {{"compte", {{"numero", numero}, {"intitule", intitule}}}});
  }
  // Each purchase makes an article coded from its reference, so two purchases in one test don't
  // clash on the code.
  Json purchase(const std::string& fournisseur, const std::string& reference) {
    const auto a = article("ART-" + reference, "Article", 0, 100);
    return ok("add_achat_detaille", {{"achat", {{"date", "2026-02-01"}, {"fournisseur", fournisseur},
                                                {"reference", reference}, {"lignes", lines(a, 1, 100)}}}});
  }
};

// Numbers are given in sequence under 4011 for suppliers and 4111 for clients. A supplier's
// account is titled "Fournisseur " and the name, and Client Diallo's account carries its name
// unchanged.
TEST_P(Parties, NewPartiesTakeTheNextFreeAccountAndKeepTheirFields) {
  const Json sow = party("fournisseur", "Sow et Fils",
                         {{"ninea", "0012345 2G3"}, {"rccm", "SN-DKR-2020-B-1"}, {"adresse", "Rue 10, Dakar"},
                          {"telephone", "33 800 00 00"}, {"email", "contact@sow.sn"}, {"conditions_paiement", "30 jours"}});
  EXPECT_EQ(sow["compte"], "4011001");
  EXPECT_EQ(sow["utilise"], false);
  EXPECT_EQ(raw_value("SELECT intitule FROM comptes WHERE numero = '4011001'"), "Fournisseur Sow et Fils");
  EXPECT_EQ(party("fournisseur", "Ba")["compte"], "4011002");
  EXPECT_EQ(party("client", "Client Diallo")["compte"], "4111001");
  EXPECT_EQ(raw_value("SELECT intitule FROM comptes WHERE numero = '4111001'"), "Client Diallo");

  // Ba, created second, is listed first, so the list is not in creation order. The full record
  // read back equals the one add_tiers answered.
  const Json suppliers = pok("get_tiers", {{"genre", "fournisseur"}});
  ASSERT_EQ(suppliers.size(), 2u);
  EXPECT_EQ(suppliers[0]["raison_sociale"], "Ba");
  EXPECT_EQ(suppliers[1], sow);
  EXPECT_EQ(suppliers[1]["adresse"], "Rue 10, Dakar");
  // With no genre, suppliers and clients are listed together.
  EXPECT_EQ(pok("get_tiers", Json::object()).size(), 3u);
}

// 4011001 « Fournisseur Sow » made by the user in the chart is Sow's account,
// whether the party is created in its dialog, chosen by number, or named
// by a purchase: no 4011002 ever appears for Sow.
TEST_P(Parties, AnAccountTheUserMadeForThePartyIsTheOneUsed) {
  add_account("4011001", "Fournisseur Sow");
  // The account count taken here shows that neither the party nor its purchase adds an account.
  const std::string accounts = count("comptes");
  EXPECT_EQ(party("fournisseur", "Sow")["compte"], "4011001");
  EXPECT_EQ(count("comptes"), accounts);
  // The purchase names Sow by name and finds the existing party, so no second tiers row appears.
  EXPECT_EQ(purchase("Sow", "R1")["achat"]["compte_fournisseur"], "4011001");
  EXPECT_EQ(count("tiers"), "1");
  EXPECT_EQ(count("comptes"), accounts);
}

TEST_P(Parties, APurchaseNamingANewSupplierReusesTheAccountNamedForIt) {
  add_account("4011005", "Fournisseur Ndiaye");
  // The chart account titled for Ndiaye is taken by title. The next new supplier, Fall, gets
  // 4011006, the number after the highest one in use, not the first gap at 4011001.
  EXPECT_EQ(purchase("Ndiaye", "R1")["achat"]["compte_fournisseur"], "4011005");
  EXPECT_EQ(purchase("Fall", "R2")["achat"]["compte_fournisseur"], "4011006");
  const Json listed = pok("get_tiers", {{"genre", "fournisseur"}});
  ASSERT_EQ(listed.size(), 2u);
  // Ndiaye, listed after Fall, is marked used because a purchase now posts to its account.
  EXPECT_EQ(listed[1]["raison_sociale"], "Ndiaye");
  EXPECT_EQ(listed[1]["utilise"], true);
}

TEST_P(Parties, AChosenAccountIsLinkedOrMadeAndNeverShared) {
  add_account("4011001", "Fournisseur Sow");
  // A chosen account that already exists is linked as it stands.
  EXPECT_EQ(party("fournisseur", "Sow SARL", {{"compte", "4011001"}})["compte"], "4011001");
  // A chosen number that doesn't exist yet, under 401, is created with the supplier title.
  EXPECT_EQ(party("fournisseur", "Kane", {{"compte", "4012003"}})["compte"], "4012003");
  EXPECT_EQ(raw_value("SELECT intitule FROM comptes WHERE numero = '4012003'"), "Fournisseur Kane");
  // The refusal names the party that already holds the account.
  EXPECT_EQ(prefused("add_tiers", {{"tiers", {{"genre", "fournisseur"}, {"raison_sociale", "Autre"}, {"compte", "4011001"}}}}),
            "Le compte 4011001 est déjà celui de « Sow SARL ».");
}

TEST_P(Parties, EditingChangesTheFieldsAndAnUnusedPartysAccount) {
  const std::int64_t id = party("client", "Diop")["id"];
  // The party has no documents yet, so its account may still change along with its other fields.
  const Json edited = pok("update_tiers", {{"id", id}, {"tiers", {{"genre", "client"}, {"raison_sociale", "Diop SA"},
                                                                  {"adresse", "Thiès"}, {"compte", "4111050"}}}});
  EXPECT_EQ(edited["raison_sociale"], "Diop SA");
  EXPECT_EQ(edited["adresse"], "Thiès");
  EXPECT_EQ(edited["compte"], "4111050");
  // The sale names the party by its new name and posts to its account.
  const auto a = article("ART-1", "Article", 5, 100);
  // The sale finds the client by its new name and posts to the changed account 4111050.
  EXPECT_EQ(ok("add_vente", {{"vente", {{"date", "2026-02-01"}, {"client", "Diop SA"}, {"lignes", lines(a, 1, 200)}}}})
                ["vente"]["compte_client"],
            "4111050");
  // Neither the edit nor the sale adds a second party.
  EXPECT_EQ(count("tiers"), "1");
}

TEST_P(Parties, AnUnusedPartyIsDeletedAndItsAccountStays) {
  const std::int64_t id = party("fournisseur", "Gueye")["id"];
  // Deleting answers only the id that was removed.
  EXPECT_EQ(pok("delete_tiers", {{"id", id}}), (Json{{"id", id}}));
  EXPECT_EQ(count("tiers"), "0");
  // The chart account outlives its party with its title intact.
  EXPECT_EQ(raw_value("SELECT intitule FROM comptes WHERE numero = '4011001'"), "Fournisseur Gueye");
  // Created again, it finds its account by name.
  EXPECT_EQ(party("fournisseur", "Gueye")["compte"], "4011001");
}

// Each refusal is a French sentence and leaves parties and chart untouched.
TEST_P(Parties, RefusalsAreFrenchAndChangeNothing) {
  // This purchase makes Sow a used supplier, which the refusals on its account and deletion below
  // rely on.
  purchase("Sow", "R1");
  const std::int64_t used = pok("get_tiers", {{"genre", "fournisseur"}})[0]["id"];
  const std::int64_t client = party("client", "Diop")["id"];
  struct Case {
    std::string command;
    Json args;
    std::string error;
  };
  const auto tiers = [](Json fields) { return Json{{"tiers", fields}}; };
  // Blank name, unknown genre, bad e-mail, duplicate name, accounts outside 401 or 411, and a
  // non-text field are refused on add. A used party's account, a change of genre and an unknown id
  // are refused on update, and a used party is refused on delete.
  const std::vector<Case> cases = {
      {"add_tiers", tiers({{"genre", "fournisseur"}, {"raison_sociale", "  "}}), "La raison sociale est obligatoire."},
      {"add_tiers", tiers({{"genre", "banque"}, {"raison_sociale", "X"}}),
       "Le genre d'un tiers est « fournisseur » ou « client »."},
      {"add_tiers", tiers({{"genre", "client"}, {"raison_sociale", "X"}, {"email", "x@"}}),
       "L'adresse e-mail « x@ » n'est pas valide (exemple : contact@societe.sn)."},
      {"add_tiers", tiers({{"genre", "fournisseur"}, {"raison_sociale", "Sow"}}), "Un fournisseur nommé « Sow » existe déjà."},
      {"add_tiers", tiers({{"genre", "fournisseur"}, {"raison_sociale", "X"}, {"compte", "6011"}}),
       "Le compte d'un fournisseur est un sous-compte de 401 (par exemple 4011001) : « 6011 » n'en est pas un."},
      {"add_tiers", tiers({{"genre", "client"}, {"raison_sociale", "X"}, {"compte", "4011009"}}),
       "Le compte d'un client est un sous-compte de 411 (par exemple 4111001) : « 4011009 » n'en est pas un."},
      {"add_tiers", tiers({{"genre", "client"}, {"raison_sociale", "X"}, {"ninea", 12}}), "Le champ ninea doit être un texte."},
      {"update_tiers", {{"id", used}, {"tiers", {{"genre", "fournisseur"}, {"raison_sociale", "Sow"}, {"compte", "4011500"}}}},
       "Le compte de « Sow » ne peut plus changer : des documents ou des écritures l'utilisent déjà."},
      {"update_tiers", {{"id", client}, {"tiers", {{"genre", "fournisseur"}, {"raison_sociale", "Diop"}}}},
       "Le client « Diop » ne peut pas changer de genre : créez plutôt un nouveau tiers."},
      {"update_tiers", {{"id", 999}, {"tiers", {{"genre", "client"}, {"raison_sociale", "Y"}}}}, "Tiers introuvable : 999."},
      {"delete_tiers", {{"id", used}},
       "Le fournisseur « Sow » ne peut pas être supprimé : des achats, des ventes ou des écritures le concernent."},
  };
  for (const Case& c : cases) {
    // Comparing a snapshot taken before and after each refused call checks that parties and chart
    // are both left exactly as they were.
    const auto before = snapshot();
    EXPECT_EQ(prefused(c.command, c.args), c.error) << c.args.dump();
    EXPECT_EQ(snapshot(), before) << c.args.dump();
  }
}

// Every Parties test runs once on SQLite and once on PostgreSQL.
PARTIES_ON_BOTH_ENGINES(Parties);

}  // namespace
}  // namespace parties_test
