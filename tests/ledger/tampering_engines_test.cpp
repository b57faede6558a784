// The guards of the daily fold, of validation and of the chain's end on both
// engines, tried with the real sqlite3 and psql: a forged fold or an
// unbalanced validation is refused by the database itself in French, and a
// tail cut off the journal with the guards dropped is reported by the check.
#include <gtest/gtest.h>

#include "ledger/anchor.h"
#include "ledger/chain.h"
#include "tests/ledger/tamper_fixture.h"

namespace ledger_test {
namespace {

const std::string kFoldRefusal =
    "Soldes journaliers : ils ne changent que par la validation d'une pièce (ils restent la somme des lignes validées).";

class Tampering : public TamperTest {
 protected:
  void SetUp() override {
    TamperTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    first_ = add(piece("2025-01-05", "AC", 4720));
    second_ = add(piece("2025-01-06", "AC", 3000));
    validate({first_, second_});
  }

  // The triggers on the fold, named per engine.
  std::vector<std::pair<std::string, std::string>> fold_guards() const {
    if (postgres()) {
      return {{"soldes_jour_garde", "soldes_jour"},
              {"soldes_jour_garde_suppression", "soldes_jour"},
              {"soldes_jour_rang_suivi", "soldes_jour"}};
    }
    return {{"soldes_jour_garde_ajout", ""},
            {"soldes_jour_garde_modification", ""},
            {"soldes_jour_garde_suppression", ""},
            {"soldes_jour_rang_ajout", ""},
            {"soldes_jour_rang_modification", ""}};
  }

  std::int64_t first_ = 0, second_ = 0;
};

TEST_P(Tampering, TheFoldChangesByValidationAloneAndTheCheckRecomputesIt) {
  const std::string before = fold();
  EXPECT_EQ(before, "2025-01-05 4011 0 4720|2025-01-05 6011 4720 0|2025-01-06 4011 0 3000|2025-01-06 6011 3000 0|");
  std::vector<std::string> attempts = {
      "UPDATE soldes_jour SET debit = debit + 1000 WHERE compte = '6011';",
      "INSERT INTO soldes_jour (date, compte, debit, credit) VALUES ('2025-02-01', '6011', 500, 0);",
      "UPDATE soldes_jour SET date = '2025-01-09' WHERE date = '2025-01-05';",
      "DELETE FROM soldes_jour WHERE compte = '4011';",
      // The newest voucher's own lines, taken in a second time, after the
      // row that remembers it was set back or removed.
      "UPDATE soldes_jour SET debit = debit + 3000 WHERE date = '2025-01-06' AND compte = '6011';",
      "UPDATE soldes_jour_rang SET rang = 1 WHERE date = '2025-01-06';",
      "DELETE FROM soldes_jour_rang;",
      "INSERT INTO soldes_jour_rang (date, compte, rang) VALUES ('2025-01-07', '6011', 1);",
  };
  if (postgres()) {
    attempts.push_back("INSERT INTO soldes_jour VALUES ('2025-01-05', '6011', 1, 0) "
                       "ON CONFLICT (date, compte) DO UPDATE SET debit = 1;");
    attempts.push_back("TRUNCATE soldes_jour;");
    attempts.push_back("TRUNCATE soldes_jour_rang;");
  } else {
    attempts.push_back("INSERT OR REPLACE INTO soldes_jour VALUES ('2025-01-05', '6011', 1, 0);");
    attempts.push_back("INSERT OR REPLACE INTO soldes_jour_rang VALUES ('2025-01-06', '6011', 2);");
  }
  for (const std::string& sql : attempts) {
    SCOPED_TRACE(sql);
    const ToolRun run = tool(sql);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(kFoldRefusal), std::string::npos) << run.output;
  }
  EXPECT_EQ(fold(), before);
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);

  // With the guards dropped, the check finds the forged row.
  drop_guards(fold_guards());
  ASSERT_EQ(tool("UPDATE soldes_jour SET debit = 3700 WHERE date = '2025-01-06' AND compte = '6011';").status, 0);
  const Json check = ok(ledger::verifier_journal, Json::object());
  EXPECT_FALSE(check["ok"]);
  EXPECT_TRUE(check["premiere_alteration"].is_null());
  EXPECT_EQ(check["soldes_jour_ecarts"].dump(),
            R"([{"date":"2025-01-06","compte":"6011","debit_soldes":3700,"credit_soldes":0,)"
            R"("debit_lignes":3000,"credit_lignes":0}])");
}

TEST_P(Tampering, TheDatabaseRefusesToValidateAnUnbalancedVoucher) {
  const ToolRun lines = tool(
      "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES "
      "('2025-01-10', '6011', 'x', 100, 0, 'F-1'), ('2025-01-10', '4011', 'x', 0, 90, 'F-1');");
  ASSERT_EQ(lines.status, 0) << lines.output;
  const ToolRun sealed = tool(
      "UPDATE pieces SET numero = cle, valide_le = '2025-01-10T00:00:00Z', rang = 3, hash = 'h', etat = 'validee' "
      "WHERE cle = 'F-1';");
  EXPECT_NE(sealed.status, 0);
  EXPECT_NE(sealed.output.find(
                "Pièce déséquilibrée : la base refuse de la valider tant que ses débits et ses crédits diffèrent."),
            std::string::npos)
      << sealed.output;
  EXPECT_EQ(raw_value("SELECT etat FROM pieces WHERE cle = 'F-1'"), "brouillard");
  EXPECT_EQ(raw_value("SELECT count(*) FROM soldes_jour WHERE date = '2025-01-10'"), "0");
}

// The careful cut: the two newest vouchers gone with their counter and
// fold, so the chain, the numbers and the fold agree; only the anchor
// (beside the file, or the server's row) still knows where the chain ended.
TEST_P(Tampering, ATailCutWithItsCounterAndFoldIsReportedByTheAnchor) {
  std::vector<std::pair<std::string, std::string>> guards = fold_guards();
  guards.insert(guards.end(), {{"ecritures_garde_suppression", "ecritures"}, {"pieces_garde_suppression", "pieces"}});
  drop_guards(guards);
  const ToolRun run = tool(
      "DELETE FROM ecritures WHERE piece LIKE 'AC-2025-%'; DELETE FROM pieces WHERE etat = 'validee'; "
      "DELETE FROM numerotation; DELETE FROM soldes_jour;");
  ASSERT_EQ(run.status, 0) << run.output;
  const Json check = ok(ledger::verifier_journal, Json::object());
  EXPECT_FALSE(check["ok"]);
  EXPECT_EQ(check["pieces_verifiees"], 0);
  EXPECT_TRUE(check["soldes_jour_ecarts"].empty());
  EXPECT_TRUE(check["numerotation_ecarts"].empty());
  EXPECT_EQ(check["fin_de_chaine"].dump(),
            R"({"rang_ancre":2,"rang_fin":0,"motif":"le journal s'arrête au rang 0 alors que la dernière pièce )"
            R"(validée ancrée est au rang 2 : des pièces validées ont disparu de la fin du journal"})");
}

// Validating further moves the anchor on: the server's row, and on the
// local file the file beside it.
TEST_P(Tampering, AWholeJournalPassesAndItsAnchorFollowsTheChain) {
  validate({add(piece("2025-01-07", "AC", 10))});
  const Json check = ok(ledger::verifier_journal, Json::object());
  EXPECT_TRUE(check["ok"]) << check.dump();
  const std::string hash = raw_value("SELECT hash FROM pieces WHERE rang = 3");
  EXPECT_EQ(raw_value("SELECT rang || ' ' || hash FROM ancre_chaine"), "3 " + hash);
  if (!postgres()) {
    EXPECT_EQ(ledger::read_anchor(ledger::anchor_path(path_))->value(), (ledger::ChainAnchor{3, hash}));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, Tampering, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

}  // namespace
}  // namespace ledger_test
