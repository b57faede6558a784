// The books through their commands, on both engines: drafts, validation and
// its numbers, reversal, the journal's pages, the chart, the chain and the
// French refusals, the same on the local SQLite file and on a PostgreSQL
// server. Where the engines answer differently (a database's own failure)
// the case says both.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "fixture.h"
#include "exemple.h"
#include "ledger/books.h"
#include "ledger/chain.h"
#include "tests/test_seed.h"

namespace ledger_test {
namespace {

// An empty subclass of EngineTest so the tests below can be instantiated once per engine;
// EngineTest::SetUp opens fresh books on the parameter's engine, so no test sees another's rows.
class BothEngines : public EngineTest {};

TEST_P(BothEngines, ADraftIsStoredWithItsLinesAndComesBackAsThePageReadsIt) {
  // piece() with no arguments is a balanced two-line voucher of 1000 in journal OD on 2025-01-05;
  // ok() fails the test on a refusal and parses the answer.
  const Json draft = ok(ledger::add_piece, {{"piece", piece()}});
  const std::int64_t id = draft["id"];
  // The whole dump is compared, so key order, the null fields of a draft (no number, no validation
  // date, no reversal links) and each account's label taken from the chart all count.
  EXPECT_EQ(draft.dump(),
            R"({"id":)" + std::to_string(id) +
                R"(,"numero":null,"date":"2025-01-05","journal":"OD","libelle":"Pièce de test","reference":"REF-1",)"
                R"("etat":"brouillard","valide_le":null,"contrepasse":null,"contrepassee_par":null,"lignes":[)"
                R"({"compte":"6011","intitule":"Dans la Région","libelle":"Achat","debit":1000,"credit":0},)"
                R"({"compte":"4011","intitule":"Fournisseurs","libelle":"Fournisseur","debit":0,"credit":1000}],)"
                R"("total_debit":1000,"total_credit":1000})");
  // The lines are journal rows carrying the draft's provisional piece text.
  EXPECT_EQ(raw_column("SELECT piece || ' ' || compte || ' ' || CAST(debit AS INTEGER) || ' ' || "
                       "CAST(credit AS INTEGER) FROM ecritures ORDER BY id"),
            (std::vector<std::string>{"BR-" + std::to_string(id) + " 6011 1000 0",
                                      "BR-" + std::to_string(id) + " 4011 0 1000"}));

  // Worked numbers: the first line debits 2500 and the added one 500, so the credit is raised to
  // 3000 to keep the voucher balanced at 3000 each side.
  Json changed = piece("2025-01-07", "AC", 2500);
  changed["lignes"].push_back(line("6011", 500, 0));
  changed["lignes"][1]["credit"] = 3000;
  const Json updated = ok(ledger::update_piece, {{"id", id}, {"piece", changed}});
  EXPECT_EQ(updated["journal"], "AC");
  EXPECT_EQ(updated["lignes"].size(), 3u);
  EXPECT_EQ(updated["total_debit"], 3000);
  // Three rows, not five: updating a draft replaces its old two lines rather than adding to them.
  EXPECT_EQ(count("ecritures"), "3");

  // Deleting answers a null JSON value and takes the draft's journal rows with its header.
  EXPECT_TRUE(ok(ledger::delete_piece, {{"id", id}}).is_null());
  EXPECT_EQ(count("pieces"), "0");
  EXPECT_EQ(count("ecritures"), "0");
}

TEST_P(BothEngines, DraftsAreEditedThenValidatedGaplessPerJournalAndYearAndBecomeFinal) {
  // The AC vouchers are added later-dated first, so the numbers checked below show numbering
  // follows the date, not the order of creation.
  const std::int64_t later = add(piece("2025-03-01", "AC"));
  const std::int64_t earlier = add(piece("2025-02-01", "AC"));
  const std::int64_t other_journal = add(piece("2025-02-15", "VT"));
  const std::int64_t next_year = add(piece("2026-01-02", "AC"));
  const std::int64_t dropped = add(piece());
  // The update keeps the date and journal of `earlier`, so its place in the numbering is
  // unchanged.
  Json changed = piece("2025-02-01", "AC", 2500);
  changed["libelle"] = "Revu";
  const Json updated = ok(ledger::update_piece, {{"id", earlier}, {"piece", changed}});
  EXPECT_EQ(updated["libelle"], "Revu");
  EXPECT_EQ(updated["total_debit"], 2500);
  // The deleted draft is left out of the batch; only four vouchers remain to be numbered.
  EXPECT_EQ(ok(ledger::delete_piece, {{"id", dropped}}), Json());

  const Json validated = validate({later, earlier, other_journal, next_year});
  ASSERT_EQ(validated.size(), 4u);
  // The answer's order is not asserted, so numbers are looked up by id.
  std::map<std::int64_t, std::string> numbers;
  for (const Json& v : validated) {
    EXPECT_EQ(v["etat"], "validee");
    EXPECT_TRUE(v["valide_le"].is_string());
    numbers[v["id"]] = v["numero"];
  }
  // Each journal and year has its own counter: AC 2025 gives 0001 to the February voucher and 0002
  // to the March one, while VT 2025 and AC 2026 each start again at 0001.
  EXPECT_EQ(numbers[earlier], "AC-2025-0001");
  EXPECT_EQ(numbers[later], "AC-2025-0002");
  EXPECT_EQ(numbers[other_journal], "VT-2025-0001");
  EXPECT_EQ(numbers[next_year], "AC-2026-0001");
  // Validation rewrites the lines' piece text from the provisional BR-<id> to the new number, on
  // both lines.
  EXPECT_EQ(raw_value("SELECT count(*) FROM ecritures WHERE piece = 'AC-2025-0001'"), "2");
  EXPECT_EQ(raw_column("SELECT DISTINCT piece FROM ecritures WHERE piece LIKE 'AC-2025-0001'"),
            std::vector<std::string>{"AC-2025-0001"});
  EXPECT_EQ(count("pieces"), "4");

  // A second validation of the same voucher is refused and names it by its number.
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {earlier}}}), "La pièce AC-2025-0001 est déjà validée.");
  const std::string final_sentence =
      "La pièce AC-2025-0001 est validée : elle ne peut plus être modifiée ni supprimée (corrigez-la par une "
      "contre-passation).";
  // Update and delete give the same sentence: a validated voucher is corrected only by a reversal.
  EXPECT_EQ(refused(ledger::update_piece, {{"id", earlier}, {"piece", piece()}}), final_sentence);
  EXPECT_EQ(refused(ledger::delete_piece, {{"id", earlier}}), final_sentence);
  EXPECT_EQ(refused(ledger::delete_piece, {{"id", 999}}), "La pièce 999 n'existe pas.");
  // All or none: a batch holding one unbalanced draft validates nothing.
  const std::int64_t fine = add(piece("2025-04-01", "AC"));
  // A single line written straight to the journal under a new piece text; the next query shows the
  // database gave it a draft header whose key is that text.
  raw_exec("INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) "
           "VALUES ('2025-04-01', '6011', 'x', 1, 0, 'F-9')");
  const std::string grown = raw_value("SELECT id FROM pieces WHERE cle = 'F-9'");
  // The refusal names the one-line draft by id and key and gives both reasons: too few lines, and
  // the imbalance of 1 franc against 0.
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {fine, std::stoll(grown)}}}),
            "Le brouillard " + grown +
                " (« F-9 ») ne peut pas être validé : Une pièce doit comporter au moins deux lignes. Pièce "
                "déséquilibrée : débit 1 FCFA, crédit 0 FCFA (écart 1 FCFA).");
  EXPECT_EQ(raw_value("SELECT etat FROM pieces WHERE id = " + std::to_string(fine)), "brouillard");
  // AC-2025-0001 and 0002 went to `earlier` and `later`; `fine` now gets 0003, so the refused
  // batch used up no number.
  EXPECT_EQ(validate({fine})[0]["numero"], "AC-2025-0003");
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

TEST_P(BothEngines, AReversalIsAValidatedMirrorPointingToTheVoucherItCancels) {
  // A balanced 7000 voucher in BQ, validated as BQ-2025-0001.
  const std::int64_t id = add(piece("2025-01-05", "BQ", 7000));
  validate({id});
  // The reversal's date may not precede the voucher it cancels; the sentence quotes that voucher's
  // date.
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-01-04"}}),
            "La contre-passation ne peut pas être datée avant la pièce qu'elle annule (2025-01-05).");
  // The reversal is validated at once and takes the next BQ number; its reference is the cancelled
  // voucher's number and each line swaps debit and credit.
  const Json reversal = ok(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-01-20"}});
  EXPECT_EQ(reversal["numero"], "BQ-2025-0002");
  EXPECT_EQ(reversal["etat"], "validee");
  EXPECT_EQ(reversal["contrepasse"], id);
  EXPECT_EQ(reversal["reference"], "BQ-2025-0001");
  EXPECT_EQ(reversal["lignes"][0]["credit"], 7000);
  EXPECT_EQ(reversal["lignes"][1]["debit"], 7000);
  EXPECT_EQ(reversal["date"], "2025-01-20");

  // Reading the cancelled voucher back over its single day shows the link from the other side.
  const Json original = ok(ledger::get_pieces, {{"du", "2025-01-05"}, {"au", "2025-01-05"}})["pieces"][0];
  EXPECT_EQ(original["contrepassee_par"], reversal["id"]);
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-01-21"}}),
            "La pièce BQ-2025-0001 est déjà contre-passée par la pièce BQ-2025-0002.");
  // Reversing the reversal meets the date rule against the reversal's own date, 2025-01-20.
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", reversal["id"]}, {"date", "2025-01-01"}}),
            "La contre-passation ne peut pas être datée avant la pièce qu'elle annule (2025-01-20).");
  const std::int64_t draft = add(piece());
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", draft}, {"date", "2025-01-21"}}),
            "Seule une pièce validée se contre-passe ; un brouillard se modifie ou se supprime.");
  // 2025-02-30 has the right shape but no such day exists, and it is refused.
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-02-30"}}),
            "La date de la contre-passation doit être une date valide (AAAA-MM-JJ).");
  // Both together leave every account as it was.
  EXPECT_EQ(raw_value("SELECT CAST(sum(debit) - sum(credit) AS INTEGER) FROM ecritures "
                      "WHERE compte = '6011' AND piece LIKE 'BQ-%'"),
            "0");
}

TEST_P(BothEngines, TheJournalComesInPagesNewestFirstWithFilters) {
  std::vector<std::int64_t> ids;
  for (int day = 1; day <= 9; ++day) {
    // Nine drafts on 2025-02-01 to 2025-02-09, odd days in AC and even days in VT, each of day ×
    // 100; AC thus holds five and VT four.
    ids.push_back(add(piece("2025-02-0" + std::to_string(day), day % 2 ? "AC" : "VT", day * 100)));
  }
  validate({ids[0], ids[1]});
  std::vector<std::string> dates;
  // The period 02-02 to 02-08 holds seven vouchers; with a limit of 3 they come as pages of 3, 3
  // and 1.
  Json args = {{"du", "2025-02-02"}, {"au", "2025-02-08"}, {"limite", 3}};
  // Each page's `suivant` is passed back as `apres` until it is null; the bound on pages stops the
  // test if the cursor never ends.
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
  // Every voucher has a 6011 line, and the account filter "601" finds all nine, so it matches
  // account numbers by prefix.
  EXPECT_EQ(ok(ledger::get_pieces, {{"compte", "601"}})["pieces"].size(), 9u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"compte", "6011"}, {"journal", "AC"}})["pieces"].size(), 5u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"compte", "7"}})["pieces"].size(), 0u);
  // A limit of 1000 is accepted and returns all nine.
  EXPECT_EQ(ok(ledger::get_pieces, {{"limite", 1000}})["pieces"].size(), 9u);
  // A bound is any day from 0001-01-01 ("since the beginning").
  EXPECT_EQ(ok(ledger::get_pieces, {{"du", "0001-01-01"}, {"au", "9999-12-31"}})["pieces"].size(), 9u);
  // A cursor that cannot be read is refused rather than treated as the first page.
  EXPECT_EQ(refused(ledger::get_pieces, {{"apres", "n'importe quoi"}}),
            "Le repère de page « n'importe quoi » n'est pas valide : reprenez depuis la première page.");
  EXPECT_EQ(refused(ledger::get_pieces, {{"du", "2025-03-01"}, {"au", "2025-02-01"}}),
            "La période est inversée : « du » est après « au ».");
  EXPECT_EQ(refused(ledger::get_pieces, {{"du", "2025-02-30"}}),
            "La date de début (du) doit être une date valide (AAAA-MM-JJ).");
  EXPECT_EQ(refused(ledger::get_pieces, {{"etat", "finale"}}), "L'état d'une pièce est « brouillard » ou « validee ».");
}

// The journal's search finds a text in a voucher's number, label or
// reference or in a line's label, in either case, and an amount however it
// is typed; "%" and "_" are plain characters; it adds to the other filters.
TEST_P(BothEngines, TheJournalSearchFindsTextsNumbersAndAmounts) {
  // Builds an OD voucher with its own label, reference and first line label, stores it as a draft
  // and answers its id.
  const auto voucher = [&](const std::string& date, const std::string& libelle, const std::string& reference,
                           std::int64_t amount, const std::string& line_label) {
    Json p = piece(date, "OD", amount);
    p["libelle"] = libelle;
    p["reference"] = reference;
    p["lignes"][0]["libelle"] = line_label;
    return add(p);
  };
  const auto rice = voucher("2025-03-01", "Achat de riz Sow", "FA-77", 150000, "Sacs de riz");
  const auto rent = voucher("2025-03-02", "Loyer de mars", "Q-3", 85000, "Loyer 100% payé");
  const auto fuel = voucher("2025-03-03", "Carburant", "BON_12", 1500, "Gasoil");
  // Only the rice voucher is validated, so only it has a number to search for.
  validate({rice});
  // Adds the search text to the other filters given and answers the found ids sorted, so the
  // checks do not depend on page order.
  const auto found = [&](const std::string& text, Json more = Json::object()) {
    more["recherche"] = text;
    std::vector<std::int64_t> ids;
    const Json page = ok(ledger::get_pieces, more);
    for (const Json& p : page["pieces"]) ids.push_back(p["id"]);
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  using Ids = std::vector<std::int64_t>;
  EXPECT_EQ(found("RIZ"), (Ids{rice}));                   // the voucher's label and a line's, in any case
  EXPECT_EQ(found("sacs"), (Ids{rice}));                  // a line's label
  EXPECT_EQ(found("fa-77"), (Ids{rice}));                 // the reference
  EXPECT_EQ(found("OD-2025"), (Ids{rice}));               // the number a validation gave
  EXPECT_EQ(found("150 000"), (Ids{rice}));               // an amount, with the page's spaces…
  EXPECT_EQ(found("150\u202f000 FCFA"), (Ids{rice}));   // …its narrow ones and its unit
  EXPECT_EQ(found("85000"), (Ids{rent}));
  EXPECT_EQ(found("100%"), (Ids{rent}));                  // "%" is a character, not "anything"
  EXPECT_EQ(found("Q_3"), (Ids{}));                       // "_" too: not the "-" of Q-3
  // "N_12" finds the fuel voucher's reference BON_12, so the text may sit inside a longer value.
  EXPECT_EQ(found("N_12"), (Ids{fuel}));
  EXPECT_EQ(found("   "), (Ids{rice, rent, fuel}));      // blank searches nothing
  // "de" is in both the rice and rent labels; the start date 2025-03-02 leaves out the rice
  // voucher of 03-01.
  EXPECT_EQ(found("de", {{"du", "2025-03-02"}}), (Ids{rent}));
  // The rice voucher is validated, so restricting to drafts leaves nothing.
  EXPECT_EQ(found("riz", {{"etat", "brouillard"}}), (Ids{}));
  // 101 characters is one over the limit named in the refusal.
  EXPECT_EQ(refused(ledger::get_pieces, {{"recherche", std::string(101, 'a')}}),
            "La recherche du journal est limitée à 100 caractères.");
}

TEST_P(BothEngines, TheChartIsSeededAndTakesSubAccounts) {
  const Json chart = ok(ledger::get_comptes, Json::object());
  std::map<std::size_t, int> by_length;
  // Counts the seeded accounts by the length of their number.
  for (const Json& c : chart) ++by_length[c["numero"].get<std::string>().size()];
  EXPECT_EQ(by_length[1], 9);
  EXPECT_EQ(by_length[2], 85);
  EXPECT_EQ(by_length[3], 430);
  EXPECT_GE(by_length[4], 29);
  // The first entry is class 1 itself, and its dump shows each account's three fields.
  EXPECT_EQ(chart[0].dump(), R"({"numero":"1","intitule":"Comptes de ressources durables","classe":1})");

  // The label is trimmed of its spaces and the class is the number's first digit, 4.
  EXPECT_EQ(ok(ledger::add_compte, {{"compte", {{"numero", "4011001"}, {"intitule", " Fournisseur Diallo "}}}}).dump(),
            R"({"numero":"4011001","intitule":"Fournisseur Diallo","classe":4})");
  struct Case {
    Json compte;
    const char* message;
  };
  // One refusal per rule: a duplicate number, a single digit, a non-digit, a number extending no
  // account of the chart, and a blank label.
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
  // The second line uses the new sub-account, and the answer shows its label read from the chart.
  p["lignes"][1]["compte"] = "4011001";
  EXPECT_EQ(ok(ledger::add_piece, {{"piece", p}})["lignes"][1]["intitule"], "Fournisseur Diallo");
}

// Another tool writing straight to the database meets the same guards, in
// the same French words, on both engines.
TEST_P(BothEngines, TheGuardsRefuseAnotherToolInTheSameWords) {
  // One validated voucher, AC-2025-0001, for the other tool to attack.
  const std::int64_t id = add(piece("2025-01-05", "AC"));
  validate({id});
  // Each statement runs on the second connection and must fail with a message containing the
  // sentence; the last one writes a line under a number no validated voucher has.
  const std::pair<const char*, const char*> attempts[] = {
      {"UPDATE ecritures SET debit = 1 WHERE piece = 'AC-2025-0001' AND debit > 0",
       "Pièce validée : ses lignes ne peuvent plus être modifiées (corrigez-la par une contre-passation)."},
      {"DELETE FROM ecritures WHERE piece = 'AC-2025-0001'",
       "Pièce validée : ses lignes ne peuvent pas être supprimées (corrigez-la par une contre-passation)."},
      {"INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) "
       "VALUES ('2025-01-05', '6011', 'ajout', 1, 0, 'AC-2025-0001')",
       "Pièce validée : aucune ligne ne peut y être ajoutée (corrigez-la par une contre-passation)."},
      {"UPDATE pieces SET libelle = 'autre' WHERE numero = 'AC-2025-0001'",
       "Pièce validée : son en-tête ne peut plus être modifié (corrigez-la par une contre-passation)."},
      {"DELETE FROM pieces WHERE numero = 'AC-2025-0001'",
       "Pièce validée : elle ne peut pas être supprimée (corrigez-la par une contre-passation)."},
      {"INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) "
       "VALUES ('2025-01-05', '6011', 'x', 1, 0, 'VT-2025-0001')",
       "Ce numéro de pièce est réservé aux pièces validées : choisissez une autre pièce."},
  };
  for (const auto& [sql, sentence] : attempts) {
    // Names the statement in any failure report.
    SCOPED_TRACE(sql);
    EXPECT_NE(raw_error(sql).find(sentence), std::string::npos) << raw_error(sql);
  }
  // After every refused write the check still finds the journal intact.
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

// Tampering by a tool that switched the guards off shows in the check.
TEST_P(BothEngines, TheCheckFindsALineAlteredBehindTheGuards) {
  const std::int64_t first = add(piece("2025-01-05", "AC"));
  const std::int64_t second = add(piece("2025-01-06", "AC"));
  validate({first, second});
  // The engines switch the guard off differently: PostgreSQL disables the table's user triggers,
  // while SQLite drops the trigger guarding updates.
  if (postgres()) {
    raw_exec("ALTER TABLE ecritures DISABLE TRIGGER USER; "
             "UPDATE ecritures SET debit = 2000 WHERE piece = 'AC-2025-0001' AND debit > 0");
  } else {
    raw_exec("DROP TRIGGER ecritures_garde_modification; "
             "UPDATE ecritures SET debit = 2000 WHERE piece = 'AC-2025-0001' AND debit > 0");
  }
  // Worked numbers: the altered voucher now debits 2000 against a credit of 1000, so it is both
  // unbalanced and unlike its sealed content; the second voucher is checked too, making two.
  const Json check = ok(ledger::verifier_journal, Json::object());
  EXPECT_FALSE(check["ok"]);
  EXPECT_EQ(check["pieces_verifiees"], 2);
  EXPECT_EQ(check["premiere_alteration"]["numero"], "AC-2025-0001");
  EXPECT_EQ(check["premiere_alteration"]["motif"], "son contenu (en-tête ou lignes) ne correspond plus à son empreinte");
  ASSERT_EQ(check["pieces_desequilibrees"].size(), 1u);
  EXPECT_EQ(check["pieces_desequilibrees"][0]["piece"], "AC-2025-0001");
  EXPECT_EQ(check["pieces_desequilibrees"][0]["total_debit"], 2000);
}

// The chain seals the same content into the same hash on both engines: a
// voucher's content does not depend on where it is stored.
TEST_P(BothEngines, TheChainsContentIsTheSameOnBothEngines) {
  const std::int64_t id = add(piece("2025-01-05", "AC"));
  validate({id});
  // The validation time is read back as stored, since it differs on each run.
  const std::string valide_le = raw_value("SELECT valide_le FROM pieces WHERE id = " + std::to_string(id));
  auto content = ledger::piece_content(session(), id);
  ASSERT_TRUE(content.ok()) << content.error();
  // Each field is written as a type letter, its length in bytes and its text: "Pièce de test" is
  // t14 because "è" takes two bytes; i1:2 is the line count and each line follows with its amounts
  // as r fields.
  const std::string expected =
      "tamarel-piece-1\nt12:AC-2025-0001\nt10:2025-01-05\nt2:AC\nt14:Pièce de test\nt5:REF-1\nt20:" + valide_le +
      "\nn0:\nt6:lignes\ni1:2\nt10:2025-01-05\nt4:6011\nt5:Achat\nr4:1000\nr1:0\n"
      "t10:2025-01-05\nt4:4011\nt11:Fournisseur\nr1:0\nr4:1000\n";
  EXPECT_EQ(*content, expected);
  // The stored hash chains this content from the chain's start value.
  EXPECT_EQ(raw_value("SELECT hash FROM pieces WHERE id = " + std::to_string(id)),
            ledger::chain_hash(ledger::kChainStart, expected));
}

// The database's own failure reaches the page as a French sentence on
// PostgreSQL (SQLite's books have always shown SQLite's message).
TEST_P(BothEngines, ADatabaseFailureIsASentenceOnPostgres) {
  const std::int64_t id = add(piece());
  // Validation needs the numbering table; removing it makes the database itself fail.
  raw_exec("DROP TABLE numerotation");
  // PostgreSQL's failure is turned into a French sentence, while SQLite's own message comes
  // through as it is.
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {id}}}),
            postgres() ? "La base de données n'a pas la structure que cette version de Tamarel attend."
                       : "no such table: numerotation");
  // The failed validation left the voucher a draft.
  EXPECT_EQ(raw_value("SELECT etat FROM pieces WHERE id = " + std::to_string(id)), "brouillard");
  // The session is usable again after the refusal.
  EXPECT_EQ(ok(ledger::get_pieces, Json::object())["pieces"].size(), 1u);
}

// The worked example gives its journal totals and trial balance to the
// franc on both engines.
TEST_P(BothEngines, TheWorkedExampleGivesItsJournalTotalsAndTrialBalance) {
  const exemple::Example example = exemple::read_example();
  // The example file must give sixteen vouchers and its stated total before anything is checked.
  ASSERT_EQ(example.pieces.size(), 16u);
  ASSERT_EQ(example.journal_total, 41708000);

  // The example uses three 4-digit accounts the seeded chart leaves to the
  // user: they are added as sub-accounts, with the example's labels.
  for (const char* numero : {"2442", "2844", "6055"}) {
    ok(ledger::add_compte, {{"compte", {{"numero", numero}, {"intitule", example.labels.at(numero)}}}});
  }
  std::vector<std::int64_t> ids;
  // Vouchers are added in the example's order and then validated as one batch.
  for (const Json& p : example.pieces) ids.push_back(add(p));
  const Json validated = validate(ids);
  ASSERT_EQ(validated.size(), 16u);

  std::int64_t debit = 0, credit = 0;
  std::map<std::string, int> per_journal;
  // Sums both sides over all validated vouchers and counts them per journal.
  for (const Json& v : validated) {
    debit += v["total_debit"].get<std::int64_t>();
    credit += v["total_credit"].get<std::int64_t>();
    ++per_journal[v["journal"]];
  }
  EXPECT_EQ(debit, example.journal_total);
  EXPECT_EQ(credit, example.journal_total);
  EXPECT_EQ(per_journal, (std::map<std::string, int>{{"AC", 1}, {"BQ", 9}, {"CA", 1}, {"OD", 4}, {"VT", 1}}));
  // OD holds four vouchers and the last of the answer is the fourth.
  EXPECT_EQ(validated.back()["numero"], "OD-2025-0004");

  // The trial balance from the stored journal, account by account.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> balance;
  // Each row reads as account, total debit and total credit separated by spaces, which the stream
  // splits back into numbers.
  for (const std::string& row : raw_column(
           "SELECT compte || ' ' || CAST(sum(debit) AS INTEGER) || ' ' || CAST(sum(credit) AS INTEGER) "
           "FROM ecritures GROUP BY compte")) {
    std::istringstream fields(row);
    std::string compte;
    std::int64_t d = 0, c = 0;
    fields >> compte >> d >> c;
    balance[compte] = {d, c};
  }
  // Compared with the balance table printed in the example, account by account.
  EXPECT_EQ(balance, example.balance);
  EXPECT_EQ(ok(ledger::verifier_journal, Json::object())["ok"], true);
}

// Runs every test once on SQLite and once on PostgreSQL, named by engine_name; the PostgreSQL run
// is skipped when no server is at hand.
INSTANTIATE_TEST_SUITE_P(Engines, BothEngines, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

}  // namespace
}  // namespace ledger_test
