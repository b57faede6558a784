// Thousands of random balanced vouchers, added, validated in random batches
// and now and then reversed, on both engines: the lines of the journal
// always sum to zero, every journal and year is numbered 1, 2, 3 ...
// without a gap, the chain has one link per validated voucher and checks
// out.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "fixture.h"
#include "tests/test_seed.h"

namespace ledger_test {
namespace {

class RandomJournal : public EngineTest {};

TEST_P(RandomJournal, RandomBalancedVouchersKeepTheTrialSumAtZeroAndTheNumbersGapless) {
  // Fewer on the server, where each statement is a round trip.
  const int kVouchers = postgres() ? 1000 : 2000;
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  std::mt19937_64 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  // Durability is not under test here; without a sync per commit the run
  // takes seconds instead of minutes.
  if (!postgres()) {
    ASSERT_TRUE(session().exec("PRAGMA synchronous = OFF").ok());
  }
  const std::vector<std::string> accounts = {"5211", "5711", "6011", "4011", "4111", "7011", "4452", "4431", "162"};
  const std::vector<std::string> journals = {"AC", "VT", "BQ", "CA", "OD", "AN"};
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

  std::vector<std::int64_t> drafts;
  int validated = 0, reversals = 0;
  for (int n = 0; n < kVouchers; ++n) {
    // Random debits, then the same total split into random credits.
    const std::size_t debits = 1 + pick(4), credits = 1 + pick(4);
    Json lines = Json::array();
    std::int64_t total = 0;
    for (std::size_t i = 0; i < debits; ++i) {
      const std::int64_t amount = 1 + static_cast<std::int64_t>(random() % 50'000'000'000);
      total += amount;
      lines.push_back(line(accounts[pick(accounts.size())], amount, 0));
    }
    std::int64_t left = total;
    for (std::size_t i = 0; i + 1 < credits && left > 1; ++i) {
      const std::int64_t amount = 1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(left - 1));
      left -= amount;
      lines.push_back(line(accounts[pick(accounts.size())], 0, amount));
    }
    lines.push_back(line(accounts[pick(accounts.size())], 0, left));
    std::shuffle(lines.begin(), lines.end(), random);
    char date[11];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2024 + static_cast<int>(pick(3)), 1 + static_cast<int>(pick(12)),
                  1 + static_cast<int>(pick(28)));
    Json p = piece(date, journals[pick(journals.size())]);
    p["lignes"] = lines;
    drafts.push_back(add(p));
    if (drafts.size() >= 1 + pick(20)) {
      const Json done = validate(drafts);
      validated += static_cast<int>(done.size());
      if (pick(10) == 0) {
        ok(ledger::contrepasser_piece, {{"id", done[0]["id"]}, {"date", "2026-12-31"}});
        ++validated;
        ++reversals;
      }
      drafts.clear();
    }
  }

  // Σ débit − Σ crédit over every line of the journal: exactly zero.
  EXPECT_EQ(raw_value("SELECT CAST(sum(debit) - sum(credit) AS INTEGER) FROM ecritures"), "0");
  EXPECT_EQ(raw_value("SELECT count(*) FROM pieces WHERE etat = 'validee'"), std::to_string(validated));
  EXPECT_EQ(raw_value("SELECT max(rang) FROM pieces"), std::to_string(validated));
  EXPECT_EQ(count("pieces"), std::to_string(kVouchers + reversals));
  // Per journal and year, the numbers are 1..count.
  for (const std::string& row : raw_column(
           "SELECT journal || '-' || substr(numero, 4, 4) || ' ' || count(*) || ' ' || "
           "max(CAST(substr(numero, 9) AS INTEGER)) || ' ' || count(DISTINCT numero) "
           "FROM pieces WHERE etat = 'validee' GROUP BY journal, substr(numero, 4, 4)")) {
    std::istringstream fields(row);
    std::string key;
    int count = 0, highest = 0, distinct = 0;
    fields >> key >> count >> highest >> distinct;
    EXPECT_EQ(highest, count) << key;
    EXPECT_EQ(distinct, count) << key;
  }
  const Json check = ok(ledger::verifier_journal, Json::object());
  EXPECT_TRUE(check["ok"]) << check.dump();
  EXPECT_EQ(check["pieces_verifiees"], validated);
  std::cout << "[ property ] " << kVouchers << " vouchers, " << validated << " validated, seed " << seed << "\n";
}

INSTANTIATE_TEST_SUITE_P(Engines, RandomJournal, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

}  // namespace
}  // namespace ledger_test
