// The closing seals the daily fold's balances into the à-nouveaux: with the
// fold's guards dropped and a row forged by sqlite3 or psql, it refuses in
// French and writes nothing, on both engines.
#include <gtest/gtest.h>

#include "ledger/closing.h"
#include "tests/ledger/tamper_fixture.h"

namespace {

// Runs every test once for each engine given in the instantiation below.
class ForgedFold : public ledger_test::TamperTest {};

TEST_P(ForgedFold, TheClosingRefusesToSealAFoldThatDiffersFromTheLines) {
  // Two validated pieces put rows for 2025-06-06 into soldes_jour for the forged updates to
  // change.
  validate({add(piece("2025-03-05", "AC", 4720)), add(piece("2025-06-06", "BQ", 3000))});
  // The guards to drop have different names on each engine; on PostgreSQL each name is paired with
  // the table soldes_jour, on SQLite with an empty string.
  drop_guards(postgres() ? std::vector<std::pair<std::string, std::string>>{{"soldes_jour_garde", "soldes_jour"},
                                                                            {"soldes_jour_rang_suivi", "soldes_jour"}}
                         : std::vector<std::pair<std::string, std::string>>{{"soldes_jour_garde_modification", ""},
                                                                            {"soldes_jour_rang_modification", ""}});
  // Zeroes both sides of the 2025-06-06 piece in the fold, so the fold still balances and only a
  // comparison with the validated lines can show the forgery.
  const ledger_test::ToolRun forged =
      tool("UPDATE soldes_jour SET credit = 0 WHERE date = '2025-06-06' AND compte = '4011';"
           "UPDATE soldes_jour SET debit = 0 WHERE date = '2025-06-06' AND compte = '6011';");
  ASSERT_EQ(forged.status, 0) << forged.output;
  // A snapshot of the row counts and the fold, compared after the refusal to show that the closing
  // wrote nothing.
  const std::string before = count("pieces") + "/" + count("exercices_clos") + "/" + count("resultats_exercice") + "/" + fold();

  auto closed = ledger::cloturer_exercice(session(), {{"exercice", 2025}});
  ASSERT_FALSE(closed.ok()) << closed->dump();
  // The refusal names the first mismatch found: account 4011 on 2025-06-06.
  EXPECT_EQ(closed.error(),
            "Les soldes journaliers de l'exercice 2025 ne correspondent plus aux écritures validées (compte 4011 au "
            "2025-06-06) : la clôture est refusée. Lancez la vérification du journal.");
  EXPECT_EQ(count("pieces") + "/" + count("exercices_clos") + "/" + count("resultats_exercice") + "/" + fold(), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, ForgedFold,
                         ::testing::Values(ledger_test::Engine::sqlite, ledger_test::Engine::postgres),
                         ledger_test::engine_name);

}  // namespace
