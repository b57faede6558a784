// The year-end closing on both engines: its result is the Compte de
// résultat's XI to the franc on the worked example, the à-nouveaux carries
// every balance-sheet balance, and a year that cannot be closed is refused
// with nothing written.
#include <gtest/gtest.h>

#include <map>

#include "exemple.h"
#include "fixture.h"
#include "ledger/closing.h"
#include "reports/report_commands.h"

namespace ledger_test {
namespace {

// Runs on both engines through the instantiation at the end. `close` records a refusal as a
// failure without stopping the test and then answers a null Json, so any comparison that follows
// also fails; `close_refused` mirrors it, answering "" when the year was accepted.
class Closing : public EngineTest {
 protected:
  Json close(const Json& args) {
    auto closed = ledger::cloturer_exercice(session(), args);
    if (!closed) ADD_FAILURE() << closed.error();
    return closed ? *closed : Json();
  }
  std::string close_refused(const Json& args) {
    auto closed = ledger::cloturer_exercice(session(), args);
    if (closed) ADD_FAILURE() << "accepted: " << closed->dump();
    return closed ? "" : closed.error();
  }

  // The example's sixteen vouchers, validated; answers the example.
  exemple::Example enter_example() {
    // The three accounts are created with the example's own labels before any of its vouchers is
    // added; all vouchers are then validated in one call.
    exemple::Example example = exemple::read_example();
    for (const char* numero : {"2442", "2844", "6055"}) {
      ok(ledger::add_compte, {{"compte", {{"numero", numero}, {"intitule", example.labels.at(numero)}}}});
    }
    std::vector<std::int64_t> ids;
    for (const Json& p : example.pieces) ids.push_back(add(p));
    validate(ids);
    return example;
  }

  // The lines of the voucher `numero`: account -> debit minus credit.
  std::map<std::string, std::int64_t> lines_of(const std::string& numero) {
    std::map<std::string, std::int64_t> lines;
    // Each row reads "account amount", for example "5211 -5000", and is split at its first space;
    // two lines on one account keep only the later amount.
    for (const std::string& row : raw_column("SELECT compte || ' ' || CAST(debit - credit AS INTEGER) FROM ecritures "
                                             "WHERE piece = '" + numero + "'")) {
      const auto space = row.find(' ');
      lines[row.substr(0, space)] = std::stoll(row.substr(space + 1));
    }
    return lines;
  }
};

TEST_P(Closing, TheResultIsTheCompteDeResultatsXIAndTheBalancesGoForward) {
  const exemple::Example example = enter_example();
  // `xi` stays 0 when no line carries the code XI, so the check below fails rather than passing
  // silently.
  auto cr = reports::get_compte_resultat(session(), {{"exercice", 2025}});
  ASSERT_TRUE(cr.ok()) << cr.error();
  std::int64_t xi = 0;
  for (const Json& line : *cr) {
    if (line["code"] == "XI") xi = line["montant"];
  }
  EXPECT_EQ(xi, 2305000);

  // The closing answers the year, its result (equal to XI) and the number of the à-nouveaux
  // voucher, which opens the next year: dated 2026-01-01, journal AN, already validated.
  EXPECT_EQ(close({{"exercice", 2025}}), (Json{{"exercice", 2025}, {"resultat", xi}, {"piece", "AN-2026-0001"}}));
  EXPECT_EQ(raw_value("SELECT CAST(resultat AS INTEGER) || ' ' || piece_an FROM resultats_exercice WHERE annee = 2025"),
            "2305000 AN-2026-0001");
  EXPECT_EQ(raw_value("SELECT date || ' ' || journal || ' ' || etat FROM pieces WHERE numero = 'AN-2026-0001'"),
            "2026-01-01 AN validee");
  // Every balance of classes 1 to 5 on its own side, the profit to 131.
  std::map<std::string, std::int64_t> wanted;
  // Only accounts of classes 1 to 5 with a non-zero balance are carried, as debit minus credit;
  // the profit goes to 131 as a credit, so 131 expects -2305000.
  for (const auto& [account, sides] : example.balance) {
    if (account[0] >= '1' && account[0] <= '5' && sides.first != sides.second) {
      wanted[account] = sides.first - sides.second;
    }
  }
  wanted["131"] = -xi;
  EXPECT_EQ(lines_of("AN-2026-0001"), wanted);

  // Closed for good.
  EXPECT_EQ(close_refused({{"exercice", 2025}}), "L'exercice 2025 est déjà clôturé.");
  EXPECT_EQ(refused(ledger::add_piece, {{"piece", piece("2025-12-31")}}),
            "L'exercice 2025 est clos : aucune pièce ne peut plus y être datée.");
  EXPECT_TRUE(ok(ledger::verifier_journal, Json::object())["ok"]);
}

TEST_P(Closing, ALossGoesTo139) {
  validate({add(Json{{"date", "2025-03-01"},
                     {"journal", "BQ"},
                     {"libelle", "Frais"},
                     {"reference", ""},
                     {"lignes", Json::array({line("6318", 5000, 0), line("5211", 0, 5000)})}})});
  // A 5000 charge paid from 5211 gives a result of -5000; the à-nouveaux then debits 139 by 5000
  // and credits 5211 by 5000.
  EXPECT_EQ(close({{"exercice", 2025}})["resultat"], -5000);
  EXPECT_EQ(lines_of("AN-2026-0001"), (std::map<std::string, std::int64_t>{{"139", 5000}, {"5211", -5000}}));
}

TEST_P(Closing, AYearThatCannotBeClosedIsRefusedAndNothingIsWritten) {
  // A 2025 draft blocks 2025's closing; the 2024 voucher is validated so that 2024 can be closed
  // first.
  const std::int64_t draft = add(piece("2025-06-01"));
  const std::int64_t earlier = add(piece("2024-06-01"));
  validate({earlier});
  const std::pair<Json, std::string> cases[] = {
      {Json{{"exercice", 12.5}}, "L'exercice doit être une année (par exemple 2026)."},
      {Json::object(), "L'exercice manque."},
      {Json{{"exercice", 2025}}, "Clôturez d'abord l'exercice 2024."},
  };
  // The cases are checked in order: a non-integer year, a missing year, then 2025 while 2024 is
  // still open.
  for (const auto& [args, sentence] : cases) EXPECT_EQ(close_refused(args), sentence) << args.dump();
  EXPECT_EQ(close({{"exercice", 2024}})["piece"], "AN-2025-0001");
  // Refused for the draft; the counts show that only 2024's closing was recorded.
  EXPECT_EQ(close_refused({{"exercice", 2025}}),
            "1 pièce reste en brouillard dans l'exercice 2025 : validez-les ou supprimez-les avant la clôture.");
  EXPECT_EQ(count("exercices_clos"), "1");
  EXPECT_EQ(count("resultats_exercice"), "1");
  // With the draft gone, 2025 holds only 2024's à-nouveaux and closes.
  ok(ledger::delete_piece, {{"id", draft}});
  // 2024's à-nouveaux are 2025's only lines: they go forward again.
  EXPECT_EQ(close({{"exercice", 2025}})["piece"], "AN-2026-0001");
}

INSTANTIATE_TEST_SUITE_P(Engines, Closing, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

}  // namespace
}  // namespace ledger_test
