// The books on both engines: the same commands, numbers, chain and French
// refusals on the local SQLite file and on a PostgreSQL server. Where the
// engines answer differently (a database's own failure) the case says both.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine_fixture.h"
#include "exemple.h"
#include "ledger/books.h"
#include "ledger/chain.h"
#include "tests/test_seed.h"

namespace ledger_test {
namespace {

class BothEngines : public EngineTest {};

TEST_P(BothEngines, DraftsAreEditedThenValidatedGaplessPerJournalAndYearAndBecomeFinal) {
  const std::int64_t later = add(piece("2025-03-01", "AC"));
  const std::int64_t earlier = add(piece("2025-02-01", "AC"));
  const std::int64_t other_journal = add(piece("2025-02-15", "VT"));
  const std::int64_t next_year = add(piece("2026-01-02", "AC"));
  const std::int64_t dropped = add(piece());
  Json changed = piece("2025-02-01", "AC", 2500);
  changed["libelle"] = "Revu";
  const Json updated = ok(ledger::update_piece, {{"id", earlier}, {"piece", changed}});
  EXPECT_EQ(updated["libelle"], "Revu");
  EXPECT_EQ(updated["total_debit"], 2500);
  EXPECT_EQ(ok(ledger::delete_piece, {{"id", dropped}}), Json());

  const Json validated = validate({later, earlier, other_journal, next_year});
  ASSERT_EQ(validated.size(), 4u);
  std::map<std::int64_t, std::string> numbers;
  for (const Json& v : validated) {
    EXPECT_EQ(v["etat"], "validee");
    numbers[v["id"]] = v["numero"];
  }
  EXPECT_EQ(numbers[earlier], "AC-2025-0001");
  EXPECT_EQ(numbers[later], "AC-2025-0002");
  EXPECT_EQ(numbers[other_journal], "VT-2025-0001");
  EXPECT_EQ(numbers[next_year], "AC-2026-0001");
  EXPECT_EQ(raw_value("SELECT count(*) FROM ecritures WHERE piece = 'AC-2025-0001'"), "2");
  EXPECT_EQ(count("pieces"), "4");

  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {earlier}}}), "La pièce AC-2025-0001 est déjà validée.");
  const std::string final_sentence =
      "La pièce AC-2025-0001 est validée : elle ne peut plus être modifiée ni supprimée (corrigez-la par une "
      "contre-passation).";
  EXPECT_EQ(refused(ledger::update_piece, {{"id", earlier}, {"piece", piece()}}), final_sentence);
  EXPECT_EQ(refused(ledger::delete_piece, {{"id", earlier}}), final_sentence);
  EXPECT_EQ(refused(ledger::delete_piece, {{"id", 999}}), "La pièce 999 n'existe pas.");
  // All or none: a batch holding one unbalanced draft validates nothing.
  const std::int64_t fine = add(piece("2025-04-01", "AC"));
  raw_exec("INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) "
           "VALUES ('2025-04-01', '6011', 'x', 1, 0, 'F-9')");
  const std::string grown = raw_value("SELECT id FROM pieces WHERE cle = 'F-9'");
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {fine, std::stoll(grown)}}}),
            "Le brouillard " + grown +
                " (« F-9 ») ne peut pas être validé : Une pièce doit comporter au moins deux lignes.");
  EXPECT_EQ(raw_value("SELECT etat FROM pieces WHERE id = " + std::to_string(fine)), "brouillard");
  EXPECT_EQ(validate({fine})[0]["numero"], "AC-2025-0003");
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

TEST_P(BothEngines, AReversalMirrorsTheVoucherAndTheListingFiltersAndPages) {
  const std::int64_t id = add(piece("2025-01-05", "BQ", 7000));
  validate({id});
  const Json reversal = ok(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-01-20"}});
  EXPECT_EQ(reversal["numero"], "BQ-2025-0002");
  EXPECT_EQ(reversal["contrepasse"], id);
  EXPECT_EQ(reversal["lignes"][0]["credit"], 7000);
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", id}, {"date", "2025-01-21"}}),
            "La pièce BQ-2025-0001 est déjà contre-passée par la pièce BQ-2025-0002.");
  EXPECT_EQ(refused(ledger::contrepasser_piece, {{"id", reversal["id"]}, {"date", "2025-01-01"}}),
            "La contre-passation ne peut pas être datée avant la pièce qu'elle annule (2025-01-20).");

  for (int day = 1; day <= 7; ++day) add(piece("2025-02-0" + std::to_string(day), day % 2 ? "AC" : "VT", day * 100));
  std::vector<std::string> dates;
  Json args = {{"du", "2025-01-05"}, {"au", "2025-02-06"}, {"limite", 3}};
  for (int pages = 0;; ++pages) {
    ASSERT_LT(pages, 5);
    const Json page = ok(ledger::get_pieces, args);
    for (const Json& p : page["pieces"]) dates.push_back(p["date"]);
    if (page["suivant"].is_null()) break;
    args["apres"] = page["suivant"];
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"2025-02-06", "2025-02-05", "2025-02-04", "2025-02-03", "2025-02-02",
                                             "2025-02-01", "2025-01-20", "2025-01-05"}));
  const Json original = ok(ledger::get_pieces, {{"du", "2025-01-05"}, {"au", "2025-01-05"}})["pieces"][0];
  EXPECT_EQ(original["contrepassee_par"], reversal["id"]);
  EXPECT_EQ(ok(ledger::get_pieces, {{"journal", "VT"}})["pieces"].size(), 3u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"etat", "validee"}})["pieces"].size(), 2u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"compte", "601"}})["pieces"].size(), 9u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"compte", "6011"}, {"journal", "AC"}})["pieces"].size(), 4u);
  EXPECT_EQ(ok(ledger::get_pieces, {{"compte", "7"}})["pieces"].size(), 0u);
}

TEST_P(BothEngines, RefusalsAreTheSameSentencesAndStoreNothing) {
  raw_exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2024, '2025-03-31')");
  auto with = [](Json p, const std::string& key, Json value) {
    p[key] = std::move(value);
    return p;
  };
  const Json p = piece();
  const std::pair<Json, std::string> cases[] = {
      {with(p, "lignes", Json::array({line("6011", 1000, 0), line("4011", 0, 900)})),
       "Pièce déséquilibrée : débit 1 000 FCFA, crédit 900 FCFA (écart 100 FCFA)."},
      {with(p, "lignes", Json::array({line("6011", 1000, 0)})), "Une pièce doit comporter au moins deux lignes."},
      {with(p, "lignes", Json::array({line("6011", 1000, 0), line("999", 0, 1000)})),
       "Ligne 2 : le compte 999 n'existe pas dans le plan comptable."},
      {with(p, "lignes", Json::array({line("6", 1000, 0), line("4011", 0, 1000)})),
       "Ligne 1 : le compte 6 est une classe ; choisissez un compte de cette classe."},
      {with(p, "date", "2024-12-31"), "L'exercice 2024 est clos : aucune pièce ne peut plus y être datée."},
      {with(p, "date", "2025-02-29"), "La date « 2025-02-29 » n'est pas une date valide (AAAA-MM-JJ)."},
      {with(p, "journal", "XX"), "Le journal « XX » n'existe pas (AC, VT, BQ, CA, OD ou AN)."},
  };
  for (const auto& [refused_piece, sentence] : cases) {
    SCOPED_TRACE(sentence);
    EXPECT_EQ(refused(ledger::add_piece, {{"piece", refused_piece}}), sentence);
  }
  EXPECT_EQ(count("pieces"), "0");
  EXPECT_EQ(count("ecritures"), "0");

  // The chart, on both engines.
  EXPECT_EQ(ok(ledger::add_compte, {{"compte", {{"numero", "4011001"}, {"intitule", "Fournisseur SOCOCE"}}}})["classe"],
            4);
  EXPECT_EQ(refused(ledger::add_compte, {{"compte", {{"numero", "4011001"}, {"intitule", "Autre"}}}}),
            "Le compte 4011001 existe déjà (Fournisseur SOCOCE).");
  EXPECT_EQ(refused(ledger::add_compte, {{"compte", {{"numero", "7411"}, {"intitule", "X"}}}}),
            "Le compte 7411 doit prolonger un compte existant du plan.");
  const Json chart = ok(ledger::get_comptes, Json::object());
  EXPECT_GT(chart.size(), 100u);
  EXPECT_EQ(chart[0]["numero"], "1");
}

// Another tool writing straight to the database meets the same guards, in
// the same French words, on both engines.
TEST_P(BothEngines, TheGuardsRefuseAnotherToolInTheSameWords) {
  const std::int64_t id = add(piece("2025-01-05", "AC"));
  validate({id});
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
    SCOPED_TRACE(sql);
    EXPECT_NE(raw_error(sql).find(sentence), std::string::npos) << raw_error(sql);
  }
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

// Tampering by a tool that switched the guards off shows in the check.
TEST_P(BothEngines, TheCheckFindsALineAlteredBehindTheGuards) {
  const std::int64_t first = add(piece("2025-01-05", "AC"));
  const std::int64_t second = add(piece("2025-01-06", "AC"));
  validate({first, second});
  if (postgres()) {
    raw_exec("ALTER TABLE ecritures DISABLE TRIGGER USER; "
             "UPDATE ecritures SET debit = 2000 WHERE piece = 'AC-2025-0001' AND debit > 0");
  } else {
    raw_exec("DROP TRIGGER ecritures_garde_modification; "
             "UPDATE ecritures SET debit = 2000 WHERE piece = 'AC-2025-0001' AND debit > 0");
  }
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
  const std::string valide_le = raw_value("SELECT valide_le FROM pieces WHERE id = " + std::to_string(id));
  auto content = ledger::piece_content(session(), id);
  ASSERT_TRUE(content.ok()) << content.error();
  const std::string expected =
      "tamarel-piece-1\nt12:AC-2025-0001\nt10:2025-01-05\nt2:AC\nt14:Pièce de test\nt5:REF-1\nt20:" + valide_le +
      "\nn0:\nt6:lignes\ni1:2\nt10:2025-01-05\nt4:6011\nt5:Achat\nr4:1000\nr1:0\n"
      "t10:2025-01-05\nt4:4011\nt11:Fournisseur\nr1:0\nr4:1000\n";
  EXPECT_EQ(*content, expected);
  EXPECT_EQ(raw_value("SELECT hash FROM pieces WHERE id = " + std::to_string(id)),
            ledger::chain_hash(ledger::kChainStart, expected));
}

// The database's own failure reaches the page as a French sentence on
// PostgreSQL (SQLite's books have always shown SQLite's message).
TEST_P(BothEngines, ADatabaseFailureIsASentenceOnPostgres) {
  const std::int64_t id = add(piece());
  raw_exec("DROP TABLE numerotation");
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {id}}}),
            postgres() ? "La base de données n'a pas la structure que cette version de Tamarel attend."
                       : "no such table: numerotation");
  EXPECT_EQ(raw_value("SELECT etat FROM pieces WHERE id = " + std::to_string(id)), "brouillard");
  // The session is usable again after the refusal.
  EXPECT_EQ(ok(ledger::get_pieces, Json::object())["pieces"].size(), 1u);
}

// Random balanced vouchers validated in random batches: the trial balance
// stays at zero, numbers are gapless per journal and year, the chain holds.
TEST_P(BothEngines, RandomVouchersKeepTheBalanceAtZeroAndTheNumbersGapless) {
  const int vouchers = 1000;
  // The file need not be safe on disk for this test (as in property_test).
  if (!postgres()) ASSERT_TRUE(session().exec("PRAGMA synchronous = OFF").ok());
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const char* journals[] = {"AC", "VT", "BQ", "CA", "OD"};
  const char* accounts[] = {"6011", "4011", "5211", "5711", "7011", "4111", "4452"};
  std::vector<std::int64_t> drafts;
  for (int i = 0; i < vouchers; ++i) {
    Json lignes = Json::array();
    std::int64_t total = 0;
    const int debits = 1 + static_cast<int>(random() % 3);
    for (int d = 0; d < debits; ++d) {
      const std::int64_t amount = 1 + static_cast<std::int64_t>(random() % 1000000);
      total += amount;
      lignes.push_back(line(accounts[random() % 7], amount, 0));
    }
    lignes.push_back(line(accounts[random() % 7], 0, total));
    const std::string date = (random() % 2 ? "2025-" : "2026-") + std::string("0") +
                             std::to_string(1 + random() % 9) + "-1" + std::to_string(random() % 10);
    drafts.push_back(add(Json{{"date", date}, {"journal", journals[random() % 5]}, {"libelle", "p"},
                              {"reference", ""}, {"lignes", lignes}}));
    if (drafts.size() == 1 + random() % 20) {
      validate(drafts);
      drafts.clear();
    }
  }
  validate(drafts);
  EXPECT_EQ(raw_value("SELECT CAST(sum(debit) - sum(credit) AS INTEGER) FROM ecritures"), "0");
  EXPECT_EQ(count("pieces"), std::to_string(vouchers));
  // Gapless: per journal and year, the highest number is the count.
  EXPECT_EQ(raw_value("SELECT count(*) FROM (SELECT journal, substr(numero, 4, 4) AS annee, count(*) AS n, "
                      "max(CAST(substr(numero, 9, 4) AS INTEGER)) AS last FROM pieces GROUP BY journal, "
                      "substr(numero, 4, 4)) g WHERE n <> last"),
            "0");
  EXPECT_EQ(raw_value("SELECT max(rang) FROM pieces"), std::to_string(vouchers));
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

// The worked example gives its journal totals and trial balance to the
// franc on both engines.
TEST_P(BothEngines, TheWorkedExampleGivesItsTrialBalance) {
  const exemple::Example example = exemple::read_example();
  ASSERT_EQ(example.pieces.size(), 16u);
  for (const char* numero : {"2442", "2844", "6055"}) {
    ok(ledger::add_compte, {{"compte", {{"numero", numero}, {"intitule", example.labels.at(numero)}}}});
  }
  std::vector<std::int64_t> ids;
  for (const Json& p : example.pieces) ids.push_back(add(p));
  const Json validated = validate(ids);
  ASSERT_EQ(validated.size(), 16u);
  std::int64_t debit = 0;
  for (const Json& v : validated) debit += v["total_debit"].get<std::int64_t>();
  EXPECT_EQ(debit, example.journal_total);
  EXPECT_EQ(validated.back()["numero"], "OD-2025-0004");
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> balance;
  for (const std::string& row : raw_column(
           "SELECT compte || ' ' || CAST(sum(debit) AS INTEGER) || ' ' || CAST(sum(credit) AS INTEGER) "
           "FROM ecritures GROUP BY compte")) {
    std::istringstream fields(row);
    std::string compte;
    std::int64_t d = 0, c = 0;
    fields >> compte >> d >> c;
    balance[compte] = {d, c};
  }
  EXPECT_EQ(balance, example.balance);
  EXPECT_EQ(ok(ledger::verifier_journal, Json::object())["ok"], true);
}

INSTANTIATE_TEST_SUITE_P(Engines, BothEngines, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

}  // namespace
}  // namespace ledger_test
