// A validated voucher is final in the file itself: the sqlite3 command-line
// tool cannot change it while the guards stand, and when they are dropped
// and a line is changed by hand, the journal check names the voucher.
#include <gtest/gtest.h>

#include <cstdio>

#include "fixture.h"
#include "store/record_commands.h"

namespace ledger_test {
namespace {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error
};

// Runs `sql` with the sqlite3 command-line tool on `path`.
ToolRun sqlite3_tool(const std::string& path, const std::string& sql) {
  const std::string script = path + ".sql";
  std::FILE* file = std::fopen(script.c_str(), "w");
  std::fputs(sql.c_str(), file);
  std::fclose(file);
  ToolRun run;
  std::FILE* pipe = popen(("sqlite3 -bail '" + path + "' < '" + script + "' 2>&1").c_str(), "r");
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

class Guards : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    validated_ = add(piece("2025-01-05", "AC", 4720));
    validate({validated_});
    second_ = add(piece("2025-01-06", "BQ", 3000));
    validate({second_});
    draft_ = add(piece("2025-01-07", "OD", 10));
  }

  std::string journal_state() {
    return raw().value(
        "SELECT group_concat(id || piece || compte || libelle || debit || credit || date, '|') FROM ecritures") +
           raw().value("SELECT group_concat(id || cle || coalesce(numero, '') || libelle || etat, '|') FROM pieces");
  }

  std::int64_t validated_ = 0, second_ = 0, draft_ = 0;
};

TEST_F(Guards, TheCommandLineToolCannotChangeAValidatedVoucher) {
  const std::string before = journal_state();
  struct Attempt {
    const char* sql;
    const char* message;
  };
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
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(attempt.message), std::string::npos) << run.output;
  }
  EXPECT_EQ(journal_state(), before);
  // A draft stays editable by any means.
  const ToolRun draft = sqlite3_tool(path_, "UPDATE ecritures SET libelle = 'revu' WHERE piece = 'BR-" +
                                                std::to_string(draft_) + "';");
  EXPECT_EQ(draft.status, 0) << draft.output;
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

// A closed year keeps its vouchers: a draft's header cannot be dated into
// it, nor out of it, by any tool.
TEST_F(Guards, AClosedYearKeepsItsDraftsInAndOthersOut) {
  const std::int64_t old_draft = add(piece("2024-12-20", "OD", 10));
  raw().exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2024, '2025-03-31')");
  const std::string before = journal_state();
  const std::string message = "Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.";
  for (const std::string& sql :
       {"UPDATE pieces SET date = '2024-12-31' WHERE id = " + std::to_string(draft_) + ";",
        "UPDATE pieces SET date = '2025-01-02' WHERE id = " + std::to_string(old_draft) + ";"}) {
    SCOPED_TRACE(sql);
    const ToolRun run = sqlite3_tool(path_, sql);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
  }
  EXPECT_EQ(journal_state(), before);
  // A draft of an open year is still dated freely within open years.
  EXPECT_EQ(sqlite3_tool(path_, "UPDATE pieces SET date = '2025-01-08' WHERE id = " + std::to_string(draft_) + ";")
                .status,
            0);
}

TEST_F(Guards, TamperingAfterDroppingTheGuardsIsFoundByTheCheck) {
  const Json clean = ok(ledger::verifier_journal, Json::object());
  EXPECT_EQ(clean.dump(),
            R"({"ok":true,"pieces_verifiees":2,"premiere_alteration":null,"pieces_desequilibrees":[],)"
            R"("soldes_jour_ecarts":[],"numerotation_ecarts":[],"fin_de_chaine":null})");

  const std::string drop_guards =
      "DROP TRIGGER ecritures_garde_ajout; DROP TRIGGER ecritures_garde_modification; "
      "DROP TRIGGER ecritures_garde_suppression; DROP TRIGGER pieces_garde_modification; "
      "DROP TRIGGER pieces_garde_suppression;";
  struct Tamper {
    const char* name;
    std::string sql;
    std::string numero;
    const char* motif;
    bool unbalanced;
  };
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
    const std::string copy = dir_.file("copie.db");
    std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing);
    const ToolRun run = sqlite3_tool(copy, drop_guards + tamper.sql);
    ASSERT_EQ(run.status, 0) << run.output;
    auto opened = store::open_database(copy);
    ASSERT_TRUE(opened.ok()) << opened.error();
    store::DbConnection db(std::move(opened).value());
    auto answer = ledger::verifier_journal(db, Json::object());
    ASSERT_TRUE(answer.ok()) << answer.error();
    const Json check = Json::parse(answer->text);
    EXPECT_FALSE(check["ok"]);
    ASSERT_TRUE(check["premiere_alteration"].is_object()) << check.dump();
    EXPECT_EQ(check["premiere_alteration"]["numero"], tamper.numero);
    EXPECT_EQ(check["premiere_alteration"]["motif"], tamper.motif);
    EXPECT_EQ(!check["pieces_desequilibrees"].empty(), tamper.unbalanced) << check.dump();
  }
}

TEST_F(Guards, TheCheckListsEveryUnbalancedPiece) {
  ASSERT_TRUE(store::add_ecriture(*db_, {std::nullopt, "2025-01-10", "6011", "seule", 100, 0, "F-1"}).ok());
  const Json check = ok(ledger::verifier_journal, Json::object());
  EXPECT_TRUE(check["ok"]);  // a draft in progress is listed, not an alteration
  EXPECT_EQ(check["pieces_desequilibrees"].dump(),
            R"([{"piece":"F-1","total_debit":100,"total_credit":0,"etat":"brouillard"}])");
}

}  // namespace
}  // namespace ledger_test
