// A validated voucher is final in the file itself: the sqlite3 command-line
// tool cannot change it while the guards stand, and when they are dropped
// and a line is changed by hand, the journal check names the voucher.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "backup/daily_copy.h"
#include "fixture.h"
#include "ledger/anchor.h"
#include "ledger/chain.h"
#include "store/record_commands.h"
#include "store/sqlite/session.h"
#include "tests/on_file.h"

namespace ledger_test {
namespace {

// Outcome of one run of the sqlite3 tool: status holds what pclose returns and stays -1 until
// then, and output gathers both streams, because the command folds standard error into the pipe,
// so a test can search it for the database's refusal messages.
struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error
};

// Runs `sql` with the sqlite3 command-line tool on `path`.
ToolRun sqlite3_tool(const std::string& path, const std::string& sql) {
  // The SQL goes through a script file beside the database (path + ".sql") fed to the tool on
  // standard input, so statements full of quotes need no escaping on the command line; every call
  // overwrites the same script file.
  const std::string script = path + ".sql";
  std::FILE* file = std::fopen(script.c_str(), "w");
  std::fputs(sql.c_str(), file);
  std::fclose(file);
  ToolRun run;
  // -bail makes the tool stop at the first failing statement and exit nonzero, which the tests
  // read as a refusal; 2>&1 sends the error text into the pipe read below.
  std::FILE* pipe = popen(("sqlite3 -bail '" + path + "' < '" + script + "' 2>&1").c_str(), "r");
  char buffer[512];
  // Reads the pipe in 512-byte chunks until fread returns 0, appending exactly n bytes each time,
  // so no terminator is assumed in the output.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  // pclose waits for the shell and returns its wait status: zero only when the whole script ran
  // without an error.
  run.status = pclose(pipe);
  return run;
}

// Fixture on BooksTest's database file at path_; SetUp leaves two validated vouchers and one
// draft, which every test below takes as its starting state.
class Guards : public BooksTest {
 protected:
  // Order matters: validating validated_ first and second_ next gives them ranks 1 and 2 and the
  // numbers AC-2025-0001 and BQ-2025-0001 that the SQL below names literally; draft_ stays a
  // draft, its lines filed under 'BR-<id>'.
  void SetUp() override {
    BooksTest::SetUp();
    validated_ = add(piece("2025-01-05", "AC", 4720));
    validate({validated_});
    second_ = add(piece("2025-01-06", "BQ", 3000));
    validate({second_});
    draft_ = add(piece("2025-01-07", "OD", 10));
  }

  // One string built from every line and every header of the journal; equal strings before and
  // after a batch of refused statements show that none of them changed anything. coalesce is
  // needed because a draft's numero is NULL, and in SQLite NULL || anything is NULL, so
  // group_concat would otherwise skip that draft's whole row.
  std::string journal_state() {
    return raw().value(
        "SELECT group_concat(id || piece || compte || libelle || debit || credit || date, '|') FROM ecritures") +
           raw().value("SELECT group_concat(id || cle || coalesce(numero, '') || libelle || etat, '|') FROM pieces");
  }

  // Ids of the three vouchers SetUp adds; zero until SetUp has run.
  std::int64_t validated_ = 0, second_ = 0, draft_ = 0;
};

// Each attempt runs in its own sqlite3 process, outside the application, so only guards kept in
// the database itself can refuse it.
TEST_F(Guards, TheCommandLineToolCannotChangeAValidatedVoucher) {
  const std::string before = journal_state();
  struct Attempt {
    const char* sql;
    const char* message;
  };
  // The attempts change a validated voucher's line, move its lines away, move a draft's lines into
  // it, delete or add lines, change or delete its header, and insert a header already marked
  // validated; each expects its own sentence, matched as a substring of the tool's output.
  const Attempt attempts[] = {
      {"UPDATE ecritures SET debit = 1 WHERE piece = 'AC-2025-0001' AND debit > 0;",
       "Pièce validée : ses lignes ne peuvent plus être modifiées (corrigez-la par une contre-passation)."},
      {"UPDATE ecritures SET piece = 'AUTRE' WHERE piece = 'AC-2025-0001';",
       "Pièce validée : ses lignes ne peuvent plus être modifiées (corrigez-la par une contre-passation)."},
      {"UPDATE ecritures SET piece = 'AC-2025-0001' WHERE piece = (SELECT cle FROM pieces WHERE etat = 'brouillard');",
       "Pièce validée : ses lignes ne peuvent plus être modifiées (corrigez-la par une contre-passation)."},
      {"DELETE FROM ecritures WHERE piece = 'AC-2025-0001';",
       "Pièce validée : ses lignes ne peuvent pas être supprimées (corrigez-la par une contre-passation)."},
      {"INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) "
       "VALUES ('2025-01-05', '6011', 'ajout', 1, 0, 'AC-2025-0001');",
       "Pièce validée : aucune ligne ne peut y être ajoutée (corrigez-la par une contre-passation)."},
      {"UPDATE pieces SET libelle = 'autre' WHERE numero = 'AC-2025-0001';",
       "Pièce validée : son en-tête ne peut plus être modifié (corrigez-la par une contre-passation)."},
      {"DELETE FROM pieces WHERE numero = 'AC-2025-0001';",
       "Pièce validée : elle ne peut pas être supprimée (corrigez-la par une contre-passation)."},
      {"INSERT INTO pieces (cle, numero, date, journal, libelle, reference, etat, valide_le, rang, hash) "
       "VALUES ('X', 'AC-2025-0009', '2025-01-05', 'AC', 'x', '', 'validee', 'now', 99, 'h');",
       "Une pièce naît en brouillard : seule la validation la rend définitive."},
  };
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.sql);
    const ToolRun run = sqlite3_tool(path_, attempt.sql);
    // A nonzero status alone could come from any SQL error, so the message is checked too.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(attempt.message), std::string::npos) << run.output;
  }
  // Checked once after the loop: every attempt must have been rolled back, so the snapshot still
  // matches what SetUp left.
  EXPECT_EQ(journal_state(), before);
  // A draft stays editable by any means.
  const ToolRun draft = sqlite3_tool(path_, "UPDATE ecritures SET libelle = 'revu' WHERE piece = 'BR-" +
                                                std::to_string(draft_) + "';");
  // The same tool edits a draft's line without trouble: the guards only hold once a voucher is
  // validated.
  EXPECT_EQ(draft.status, 0) << draft.output;
  // Editing a draft is no alteration: the chain check still reports the journal whole.
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

// A closed year keeps its vouchers: a draft's header cannot be dated into
// it, nor out of it, by any tool.
TEST_F(Guards, AClosedYearKeepsItsDraftsInAndOthersOut) {
  // The draft dated 2024-12-20 is added while 2024 is still open; the year is then closed by a
  // direct insert into exercices_clos, so the draft sits inside a closed year.
  const std::int64_t old_draft = add(piece("2024-12-20", "OD", 10));
  raw().exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2024, '2025-03-31')");
  const std::string before = journal_state();
  // Both directions, into the closed year and out of it, are refused with this one sentence.
  const std::string message = "Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.";
  // The first statement dates the open-year draft into 2024; the second dates the closed year's
  // draft into 2025.
  for (const std::string& sql :
       {"UPDATE pieces SET date = '2024-12-31' WHERE id = " + std::to_string(draft_) + ";",
        "UPDATE pieces SET date = '2025-01-02' WHERE id = " + std::to_string(old_draft) + ";"}) {
    SCOPED_TRACE(sql);
    const ToolRun run = sqlite3_tool(path_, sql);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
  }
  // Neither refused statement leaves a trace in lines or headers.
  EXPECT_EQ(journal_state(), before);
  // A draft of an open year is still dated freely within open years.
  EXPECT_EQ(sqlite3_tool(path_, "UPDATE pieces SET date = '2025-01-08' WHERE id = " + std::to_string(draft_) + ";")
                .status,
            0);
}

// Each tamper works on a fresh copy of the books with the guards dropped, so the change goes
// through and only the chain check can find it.
TEST_F(Guards, TamperingAfterDroppingTheGuardsIsFoundByTheCheck) {
  // Baseline on the untouched books: both validated vouchers check out, and the exact dump pins
  // every key of the report and its order.
  const Json clean = ok(ledger::verifier_journal, Json::object());
  EXPECT_EQ(clean.dump(),
            R"({"ok":true,"pieces_verifiees":2,"premiere_alteration":null,"pieces_desequilibrees":[],)"
            R"("soldes_jour_ecarts":[],"numerotation_ecarts":[],"fin_de_chaine":null})");

  // Drops the line guards for insert, update and delete and the header guards for update and
  // delete; the daily fold's guards stay, since none of these tampers touches soldes_jour.
  const std::string drop_guards =
      "DROP TRIGGER ecritures_garde_ajout; DROP TRIGGER ecritures_garde_modification; "
      "DROP TRIGGER ecritures_garde_suppression; DROP TRIGGER pieces_garde_modification; "
      "DROP TRIGGER pieces_garde_suppression;";
  struct Tamper {
    const char* name;
    std::string sql;
    std::string numero;
    const char* motif;
    // Whether the check must also list the voucher among pieces_desequilibrees.
    bool unbalanced;
  };
  // Raising the debit to 4000 breaks the hash and the balance, so unbalanced is true; adding
  // 0.0000001 to the debit is expected not to show in the balance list, yet the hash still names
  // AC-2025-0001. Deleting the first voucher outright names BQ-2025-0001, because the chain then
  // misses rank 1.
  const Tamper tampers[] = {
      {"a debit changed", "UPDATE ecritures SET debit = 4000 WHERE piece = 'AC-2025-0001' AND debit > 0;",
       "AC-2025-0001", "son contenu (en-tête ou lignes) ne correspond plus à son empreinte", true},
      {"a debit changed by a hair",
       "UPDATE ecritures SET debit = debit + 0.0000001 WHERE piece = 'AC-2025-0001' AND debit > 0;", "AC-2025-0001",
       "son contenu (en-tête ou lignes) ne correspond plus à son empreinte", false},
      {"an account changed", "UPDATE ecritures SET compte = '6012' WHERE piece = 'BQ-2025-0001' AND debit > 0;",
       "BQ-2025-0001", "son contenu (en-tête ou lignes) ne correspond plus à son empreinte", false},
      {"a header label changed", "UPDATE pieces SET libelle = 'autre' WHERE numero = 'BQ-2025-0001';",
       "BQ-2025-0001", "son contenu (en-tête ou lignes) ne correspond plus à son empreinte", false},
      {"a balanced pair of lines added",
       "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES "
       "('2025-01-05', '6011', 'x', 5, 0, 'AC-2025-0001'), ('2025-01-05', '4011', 'x', 0, 5, 'AC-2025-0001');",
       "AC-2025-0001", "son contenu (en-tête ou lignes) ne correspond plus à son empreinte", false},
      {"the first voucher deleted",
       "DELETE FROM ecritures WHERE piece = 'AC-2025-0001'; DELETE FROM pieces WHERE numero = 'AC-2025-0001';",
       "BQ-2025-0001", "la pièce validée de rang 1 manque", false},
  };
  for (const Tamper& tamper : tampers) {
    SCOPED_TRACE(tamper.name);
    // The same file name each time, overwritten, so every tamper starts from path_ as SetUp left
    // it rather than from the previous tamper.
    const std::string copy = dir_.file("copie.db");
    std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing);
    const ToolRun run = sqlite3_tool(copy, drop_guards + tamper.sql);
    // The tamper itself must succeed; otherwise the check below would prove nothing.
    ASSERT_EQ(run.status, 0) << run.output;
    // A fresh connection on the copy, not the fixture's db_, so the check reads the tampered file.
    auto opened = store::open_database(copy);
    ASSERT_TRUE(opened.ok()) << opened.error();
    store::DbConnection db(std::move(opened).value());
    auto answer = test_support::on_file(db, ledger::verifier_journal, Json::object());
    ASSERT_TRUE(answer.ok()) << answer.error();
    const Json check = Json::parse(answer->text);
    EXPECT_FALSE(check["ok"]);
    // Asserted before indexing, so a null report stops this case instead of reading fields of
    // null.
    ASSERT_TRUE(check["premiere_alteration"].is_object()) << check.dump();
    EXPECT_EQ(check["premiere_alteration"]["numero"], tamper.numero);
    EXPECT_EQ(check["premiere_alteration"]["motif"], tamper.motif);
    // Compared as booleans: only whether the list is empty matters here, not its entries.
    EXPECT_EQ(!check["pieces_desequilibrees"].empty(), tamper.unbalanced) << check.dump();
  }
}

TEST_F(Guards, TheCheckListsEveryUnbalancedPiece) {
  // A single line of debit 100 with no credit, under the key F-1, goes through add_ecriture; it is
  // a draft's line, so the chain is not at stake.
  ASSERT_TRUE(test_support::on_file(*db_, store::add_ecriture,
                                    store::Ecriture{std::nullopt, "2025-01-10", "6011", "seule", 100, 0, "F-1"})
                  .ok());
  const Json check = ok(ledger::verifier_journal, Json::object());
  EXPECT_TRUE(check["ok"]);  // a draft in progress is listed, not an alteration
  // The exact dump shows the totals and the state: the unbalanced draft is listed with debit 100,
  // credit 0 and etat brouillard.
  EXPECT_EQ(check["pieces_desequilibrees"].dump(),
            R"([{"piece":"F-1","total_debit":100,"total_credit":0,"etat":"brouillard"}])");
}

// REPLACE conflict resolution deletes the row it collides with without
// firing the delete guards, and the daily fold has guards of its own: none of
// these writes reaches a validated voucher or the fold.
TEST_F(Guards, NeitherReplaceNorTheFoldGoAroundTheGuards) {
  // Reversing second_ creates another voucher whose contrepasse names second_; its id serves below
  // as a value a draft's id is moved onto.
  const std::string reversal = std::to_string(
      ok(ledger::contrepasser_piece, {{"id", second_}, {"date", "2025-01-08"}})["id"].get<std::int64_t>());
  const std::string draft = std::to_string(draft_);
  const std::string validated = std::to_string(validated_);
  // The lowest line id of AC-2025-0001, which the REPLACE statements below reuse for a draft's
  // line.
  const std::string line = raw().value("SELECT min(id) FROM ecritures WHERE piece = 'AC-2025-0001'");
  const std::string before = journal_state();
  // Snapshot of the daily fold, compared at the end as journal_state is.
  const std::string fold_before = raw().value("SELECT group_concat(date || compte || debit || credit, '|') FROM soldes_jour");
  const std::string fold = "Soldes journaliers : ils ne changent que par la validation d'une pièce (ils restent la somme "
                           "des lignes validées).";
  const std::string lines = "Pièce validée : ses lignes ne peuvent pas être remplacées (corrigez-la par une contre-passation).";
  const std::string header = "Pièce validée : elle ne peut pas être remplacée (corrigez-la par une contre-passation).";
  // Prefix of the REPLACE inserts into pieces; each row below reuses a value a validated header or
  // the reversal already holds (its id, the key AC-2025-0001, rank 1, or the reversed id second_),
  // so REPLACE would delete that row to make room.
  const std::string new_draft = "INSERT OR REPLACE INTO pieces (id, cle, date, journal, libelle, reference, numero, rang, contrepasse) VALUES ";
  // The first five statements target the fold directly, the next two reach a validated line
  // through REPLACE, and the rest reach a validated header or the reversal through REPLACE on
  // pieces.
  const std::pair<std::string, std::string> attempts[] = {
      {"UPDATE soldes_jour SET debit = debit + 1000 WHERE compte = '6011';", fold},
      {"INSERT OR REPLACE INTO soldes_jour (date, compte, debit, credit) VALUES ('2025-01-05', '6011', 1, 0);", fold},
      {"INSERT INTO soldes_jour (date, compte, debit, credit) VALUES ('2025-02-01', '6011', 500, 0);", fold},
      {"UPDATE soldes_jour SET date = '2025-01-09' WHERE date = '2025-01-05';", fold},
      {"DELETE FROM soldes_jour WHERE compte = '4011';", fold},
      {"INSERT OR REPLACE INTO ecritures (id, date, compte, libelle, debit, credit, piece) VALUES (" + line +
           ", '2025-01-07', '6011', 'x', 10, 0, 'BR-" + draft + "');",
       lines},
      {"UPDATE OR REPLACE ecritures SET id = " + line + " WHERE piece = 'BR-" + draft + "';", lines},
      {new_draft + "(" + validated + ", 'X', '2025-01-07', 'OD', 'x', '', NULL, NULL, NULL);", header},
      {new_draft + "(NULL, 'AC-2025-0001', '2025-01-07', 'OD', 'x', '', NULL, NULL, NULL);", header},
      {new_draft + "(NULL, 'X', '2025-01-07', 'OD', 'x', '', NULL, 1, NULL);", header},
      {new_draft + "(NULL, 'X', '2025-01-07', 'OD', 'x', '', NULL, NULL, " + std::to_string(second_) + ");", header},
      {"UPDATE OR REPLACE pieces SET rang = 2 WHERE id = " + draft + ";", header},
      {"UPDATE OR REPLACE pieces SET cle = 'BQ-2025-0002' WHERE id = " + draft + ";", header},
      {"UPDATE OR REPLACE pieces SET id = " + reversal + " WHERE id = " + draft + ";", header},
  };
  for (const auto& [sql, message] : attempts) {
    SCOPED_TRACE(sql);
    const ToolRun run = sqlite3_tool(path_, sql);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
  }
  // Nothing moved in lines, headers or the fold, and the chain check still finds the journal
  // whole.
  EXPECT_EQ(journal_state(), before);
  EXPECT_EQ(raw().value("SELECT group_concat(date || compte || debit || credit, '|') FROM soldes_jour"), fold_before);
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

// The database itself refuses to validate an unbalanced voucher, whoever
// writes the validation; the command answers in French all the same.
TEST_F(Guards, TheDatabaseRefusesToValidateAnUnbalancedVoucher) {
  // Lines of debit 100 and credit 90 under F-1, ten apart; the query further down finds a header
  // keyed F-1, so inserting lines under that key is enough to give it a draft header.
  const ToolRun lines = sqlite3_tool(path_,
                                     "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES "
                                     "('2025-01-10', '6011', 'x', 100, 0, 'F-1'), ('2025-01-10', '4011', 'x', 0, 90, 'F-1');");
  ASSERT_EQ(lines.status, 0) << lines.output;
  // Hand-writes every column a validation sets, down to etat 'validee'; the database's balance
  // rule refuses it whatever the other columns hold.
  const ToolRun sealed = sqlite3_tool(
      path_, "UPDATE pieces SET numero = cle, valide_le = '2025-01-10T00:00:00Z', rang = 3, hash = 'h', etat = 'validee' "
             "WHERE cle = 'F-1';");
  EXPECT_NE(sealed.status, 0);
  EXPECT_NE(sealed.output.find("Pièce déséquilibrée : la base refuse de la valider tant que ses débits et ses crédits "
                               "diffèrent."),
            std::string::npos)
      << sealed.output;
  const std::string id = raw().value("SELECT id FROM pieces WHERE cle = 'F-1'");
  // The validation command refuses too, with its own sentence giving the totals: debit 100, credit
  // 90, gap 10 FCFA.
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {std::stoll(id)}}}),
            "Le brouillard " + id +
                " (« F-1 ») ne peut pas être validé : Pièce déséquilibrée : débit 100 FCFA, crédit 90 FCFA (écart 10 FCFA).");
  // After both refusals the voucher is still a draft.
  EXPECT_EQ(raw().value("SELECT etat FROM pieces WHERE cle = 'F-1'"), "brouillard");
}

// With every guard dropped, a tail cut off the journal leaves a chain that
// still holds together: the counters and the anchor kept beside the file
// show it. The careful cases leave nothing but the anchor to tell.
TEST_F(Guards, ACutOrRewrittenTailIsFoundByTheCheck) {
  // Drops the fold's guards as well, so a tamper can also reset soldes_jour and the numbering and
  // hide everything but the anchor.
  const std::string drop_guards =
      "DROP TRIGGER ecritures_garde_ajout; DROP TRIGGER ecritures_garde_modification; "
      "DROP TRIGGER ecritures_garde_suppression; DROP TRIGGER pieces_garde_modification; "
      "DROP TRIGGER pieces_garde_suppression; DROP TRIGGER soldes_jour_garde_ajout; "
      "DROP TRIGGER soldes_jour_garde_modification; DROP TRIGGER soldes_jour_garde_suppression;";
  // Substrings of the chain-end motif: a tail cut off, or the anchored rank rewritten.
  const std::string cut = "ont disparu de la fin du journal";
  const std::string rewritten = "n'a plus l'empreinte ancrée : la fin du journal a été réécrite";
  struct Tamper {
    const char* name;
    std::string sql;
    // Rank at which the check finds the chain ending; the anchor itself stays at rank 2 in every
    // case.
    std::int64_t rang_fin;
    std::string motif;
    std::string missing;  // the numbers the counters miss, joined
    bool fold;            // whether the fold differs
  };
  // Deleting BQ-2025-0001 or turning it back into a draft ends the chain at rank 1, and the
  // counters miss that number while the fold differs; resetting counters and fold with both
  // vouchers gone leaves rank 0 and only the anchor to tell; rewriting BQ-2025-0001 keeps rank 2
  // but changes its hash.
  const Tamper tampers[] = {
      {"the newest voucher deleted",
       "DELETE FROM ecritures WHERE piece = 'BQ-2025-0001'; DELETE FROM pieces WHERE numero = 'BQ-2025-0001';", 1, cut,
       "BQ-2025-0001", true},
      {"the newest voucher put back to draft",
       "UPDATE pieces SET etat = 'brouillard', numero = NULL, valide_le = NULL, rang = NULL, hash = NULL "
       "WHERE numero = 'BQ-2025-0001';",
       1, cut, "BQ-2025-0001", true},
      {"the two newest deleted, their counters and fold set back",
       "DELETE FROM ecritures WHERE piece IN ('AC-2025-0001', 'BQ-2025-0001'); DELETE FROM pieces WHERE etat = 'validee'; "
       "DELETE FROM numerotation; DELETE FROM soldes_jour;",
       0, cut, "", false},
      {"the newest rewritten, its hash sealed again", "UPDATE pieces SET libelle = 'autre' WHERE numero = 'BQ-2025-0001';",
       2, rewritten, "", false},
  };
  for (const Tamper& tamper : tampers) {
    SCOPED_TRACE(tamper.name);
    const std::string copy = dir_.file("copie.db");
    std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing);
    // The anchor file is copied with the database, since the check compares the chain against the
    // anchor kept beside the file it opens.
    std::filesystem::copy_file(ledger::anchor_path(path_), ledger::anchor_path(copy),
                               std::filesystem::copy_options::overwrite_existing);
    const ToolRun run = sqlite3_tool(copy, drop_guards + tamper.sql);
    ASSERT_EQ(run.status, 0) << run.output;
    auto opened = store::open_database(copy);
    ASSERT_TRUE(opened.ok()) << opened.error();
    store::DbConnection db(std::move(opened).value());
    // Only the rewrite case ends at rank 2: its hash is recomputed from rank 1's hash and the
    // altered content, so the chain itself checks out and only the anchor's hash differs.
    if (tamper.rang_fin == 2) {  // anyone can hash: the content is public
      auto lock = db.lock();
      store::sqlite::Session session(lock.get());
      const auto content = ledger::piece_content(session, second_);
      ASSERT_TRUE(content.ok());
      // Rank 1's hash, read from the tampered copy, is the link the resealed hash is chained from.
      const std::string first = store_test::RawDb(copy).value("SELECT hash FROM pieces WHERE rang = 1");
      store_test::RawDb(copy).exec("UPDATE pieces SET hash = '" + ledger::chain_hash(first, *content) + "' WHERE rang = 2");
    }
    auto answer = test_support::on_file(db, ledger::verifier_journal, Json::object());
    ASSERT_TRUE(answer.ok()) << answer.error();
    const Json check = Json::parse(answer->text);
    EXPECT_FALSE(check["ok"]);
    // No alteration inside the chain: every remaining voucher still matches its hash, so only the
    // chain's end is reported.
    EXPECT_TRUE(check["premiere_alteration"].is_null()) << check.dump();
    ASSERT_TRUE(check["fin_de_chaine"].is_object()) << check.dump();
    EXPECT_EQ(check["fin_de_chaine"]["rang_ancre"], 2);
    EXPECT_EQ(check["fin_de_chaine"]["rang_fin"], tamper.rang_fin);
    EXPECT_NE(check["fin_de_chaine"]["motif"].get<std::string>().find(tamper.motif), std::string::npos) << check.dump();
    // Joins the missing numbers of every gap; the case where the counters were reset expects none.
    std::string missing;
    for (const Json& gap : check["numerotation_ecarts"]) {
      for (const Json& n : gap["manquants"]) missing += n.get<std::string>();
    }
    EXPECT_EQ(missing, tamper.missing);
    EXPECT_EQ(!check["soldes_jour_ecarts"].empty(), tamper.fold) << check.dump();
    // The anchor is not moved back by a check that found the tail cut.
    EXPECT_EQ(ledger::read_anchor(ledger::anchor_path(copy))->value().rang, 2);
  }
}

// The anchor may lag behind the journal (a crash between a commit and its
// write, or vouchers validated inside another domain's transaction): that
// is no alteration, and the check moves it on. A missing one is written.
// One that names another hash, or cannot be read, is reported.
TEST_F(Guards, TheAnchorMayLagOrBeMissingButNotDisagree) {
  // The anchor sits in the books' directory under its own file name, tamarel.ancre.json.
  const std::string anchor = ledger::anchor_path(path_);
  EXPECT_EQ(anchor, dir_.file("tamarel.ancre.json"));
  // Only the owner may read and write the anchor file.
  EXPECT_EQ(std::filesystem::status(anchor).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // read_anchor's result holds an optional anchor; value() takes it, the file being present here.
  const ledger::ChainAnchor at_two = ledger::read_anchor(anchor)->value();
  EXPECT_EQ(at_two.rang, 2);
  EXPECT_EQ(at_two.hash, raw().value("SELECT hash FROM pieces WHERE rang = 2"));
  // Validating the draft makes it rank 3, and the anchor follows once the validation has
  // committed.
  validate({draft_});
  const ledger::ChainAnchor at_three{3, raw().value("SELECT hash FROM pieces WHERE rang = 3")};
  EXPECT_EQ(ledger::read_anchor(anchor)->value(), at_three);  // written after the validation's commit

  struct Case {
    const char* name;
    std::optional<std::string> file;  // the anchor file's text, or no file
    std::string motif;                // "" when the journal is found whole
  };
  // A hash string the chain does not hold at rank 2.
  const std::string other_hash(64, 'a');
  // An anchor behind the journal or missing is accepted and moved on to rank 3; one naming another
  // hash is reported as a rewritten tail; broken JSON, a version given as text, or a negative rank
  // are all reported as an unreadable anchor file.
  const Case cases[] = {
      {"behind", R"({"version":1,"rang":2,"hash":")" + at_two.hash + "\"}", ""},
      {"missing", std::nullopt, ""},
      {"another hash", R"({"version":1,"rang":2,"hash":")" + other_hash + "\"}",
       "la pièce validée du rang 2 n'a plus l'empreinte ancrée : la fin du journal a été réécrite"},
      {"damaged", "{\"rang\":", "Le fichier d'ancre du journal « " + anchor + " » est illisible ou abîmé."},
      {"of another shape", R"({"version":"1","rang":2,"hash":")" + at_two.hash + "\"}",
       "Le fichier d'ancre du journal « " + anchor + " » est illisible ou abîmé."},
      {"with a negative rank", R"({"version":1,"rang":-1,"hash":")" + at_two.hash + "\"}",
       "Le fichier d'ancre du journal « " + anchor + " » est illisible ou abîmé."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no anchor file, then writes the case's text when there is one.
    std::filesystem::remove(anchor);
    if (c.file) std::ofstream(anchor) << *c.file;
    const Json check = ok(ledger::verifier_journal, Json::object());
    EXPECT_EQ(check["ok"], c.motif.empty()) << check.dump();
    if (c.motif.empty()) {
      EXPECT_TRUE(check["fin_de_chaine"].is_null()) << check.dump();
      // The accepted cases leave the anchor moved on to the journal's end, rank 3.
      EXPECT_EQ(ledger::read_anchor(anchor)->value(), at_three);
    } else {
      EXPECT_EQ(check["fin_de_chaine"]["motif"], c.motif) << check.dump();
    }
  }
}

// A copy of the books carries its own chain end beside it, for the restore
// that moves the chain's end back to it; the day's copies beyond the kept
// ones go with their anchors.
TEST_F(Guards, ACopyCarriesTheAnchorOfItsOwnChainEnd) {
  // The daily copy is named after the date it is given, in the sauvegardes directory.
  const std::string copy = dir_.file("sauvegardes/tamarel-2026-12-01.db");
  ASSERT_TRUE(backup::make_daily_copy(*db_, dir_.file("sauvegardes"), "2026-12-01").ok());
  // Validating after the copy moves the books' anchor to rank 3, while the copy's anchor stays at
  // rank 2.
  validate({draft_});
  const auto of_copy = ledger::read_anchor(ledger::anchor_path(copy));
  ASSERT_TRUE(of_copy.ok() && of_copy->has_value());
  EXPECT_EQ(**of_copy, (ledger::ChainAnchor{2, raw().value("SELECT hash FROM pieces WHERE rang = 2")}));
  EXPECT_EQ(ledger::read_anchor(ledger::anchor_path(path_))->value().rang, 3);
  // The copy put back: its end becomes the books' anchor; a copy made
  // before anchors gives the end of the chain it holds.
  ASSERT_TRUE(ledger::adopt_copy_anchor(copy, path_).ok());
  // Adopting the copy puts its rank-2 anchor back as the books' own.
  EXPECT_EQ(ledger::read_anchor(ledger::anchor_path(path_))->value(), **of_copy);
  // With the copy's anchor file gone, adopting again must derive rank 2 and its hash from the
  // chain the copy holds.
  std::filesystem::remove(ledger::anchor_path(copy));
  ASSERT_TRUE(ledger::adopt_copy_anchor(copy, path_).ok());
  EXPECT_EQ(ledger::read_anchor(ledger::anchor_path(path_))->value(), **of_copy);
  // Keeping zero copies removes the day's copy together with its anchor file, leaving the
  // directory empty.
  backup::keep_newest_daily_copies(dir_.file("sauvegardes"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("sauvegardes")));
}

}  // namespace
}  // namespace ledger_test
