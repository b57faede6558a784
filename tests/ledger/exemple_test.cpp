// The worked example of the reference (a month of a trading SME): its
// vouchers, read from exemple.md and entered through the commands, give its
// journal totals and its trial balance to the franc.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "exemple.h"
#include "fixture.h"

namespace ledger_test {
namespace {

using namespace exemple;

TEST_F(BooksTest, TheWorkedExampleGivesItsJournalTotalsAndTrialBalance) {
  const Example example = read_example();
  ASSERT_EQ(example.pieces.size(), 16u);
  ASSERT_EQ(example.journal_total, 41708000);

  // The example uses three 4-digit accounts the seeded chart leaves to the
  // user: they are added as sub-accounts, with the example's labels.
  for (const char* numero : {"2442", "2844", "6055"}) {
    ok(ledger::add_compte, {{"compte", {{"numero", numero}, {"intitule", example.labels.at(numero)}}}});
  }
  std::vector<std::int64_t> ids;
  for (const Json& p : example.pieces) ids.push_back(add(p));
  const Json validated = validate(ids);
  ASSERT_EQ(validated.size(), 16u);

  std::int64_t debit = 0, credit = 0;
  std::map<std::string, int> per_journal;
  for (const Json& v : validated) {
    debit += v["total_debit"].get<std::int64_t>();
    credit += v["total_credit"].get<std::int64_t>();
    ++per_journal[v["journal"]];
  }
  EXPECT_EQ(debit, example.journal_total);
  EXPECT_EQ(credit, example.journal_total);
  EXPECT_EQ(per_journal, (std::map<std::string, int>{{"AC", 1}, {"BQ", 9}, {"CA", 1}, {"OD", 4}, {"VT", 1}}));
  EXPECT_EQ(validated.back()["numero"], "OD-2025-0004");

  // The trial balance from the stored journal, account by account.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> balance;
  for (const std::string& row : raw().column(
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

}  // namespace
}  // namespace ledger_test
