// soldes_jour, the validated journal folded by day and account that the
// balance and the statements read: after any mix of drafts, validations,
// edits and deletions of drafts, reversals and a closing, it holds exactly
// the fold of the validated lines, and the balance (with or without drafts)
// equals the plain sums over the journal's lines. A file made before the
// fold existed gets it on migration.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "ledger/commands.h"
#include "ledger/closing.h"
#include "reports/report_commands.h"
#include "store/migration.h"
#include "store/schema.h"
#include "tests/reports/books_fixture.h"
#include "tests/test_seed.h"

using namespace reports;
using ledger::cloturer_exercice;

namespace {

using Amount = std::int64_t;

using Key = std::tuple<std::string, std::string>;  // date, compte
using Fold = std::map<Key, std::pair<Amount, Amount>>;

// Rows are keyed by (date, compte); amounts are read as doubles and truncated to integers, so both
// SQL sources compare as whole amounts.
Fold read_fold(sqlite3* db, const char* sql) {
  Fold fold;
  sqlite3_stmt* stmt = nullptr;
  // On a failed prepare stmt stays null, stepping it returns an error rather than a row, and the
  // fold comes back empty.
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    Key key{reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))};
    fold[key] = {static_cast<Amount>(sqlite3_column_double(stmt, 2)),
                 static_cast<Amount>(sqlite3_column_double(stmt, 3))};
  }
  sqlite3_finalize(stmt);
  return fold;
}

constexpr const char* kStoredFold = "SELECT date, compte, debit, credit FROM soldes_jour";
// The expected fold, recomputed from scratch: lines of validated pieces only, grouped the same
// way; TOTAL gives 0.0 for a column of NULLs.
constexpr const char* kLinesFold =
    "SELECT e.date, e.compte, TOTAL(e.debit), TOTAL(e.credit) FROM pieces p JOIN ecritures e ON e.piece = p.cle"
    " WHERE p.etat = 'validee' GROUP BY e.date, e.compte";

// The balance's rows as {compte: (debit, credit)}.
std::map<std::string, std::pair<Amount, Amount>> balance_of(const Json& answer) {
  std::map<std::string, std::pair<Amount, Amount>> rows;
  for (const Json& r : answer["comptes"]) {
    // An account listed for its opening balance alone has no line here.
    if (r["debit"] == 0 && r["credit"] == 0) continue;
    rows[r["compte"]] = {r["debit"].get<Amount>(), r["credit"].get<Amount>()};
  }
  return rows;
}

// The same from the journal's lines, summed here: validated only or all.
std::map<std::string, std::pair<Amount, Amount>> summed(sqlite3* db, const std::string& du, const std::string& au,
                                                        bool drafts) {
  // BETWEEN includes both ends; with drafts the state filter is dropped, so lines of every piece
  // count.
  const std::string sql =
      "SELECT e.compte, TOTAL(e.debit), TOTAL(e.credit) FROM ecritures e JOIN pieces p ON p.cle = e.piece"
      " WHERE e.date BETWEEN '" + du + "' AND '" + au + "'" + (drafts ? "" : " AND p.etat = 'validee'") +
      " GROUP BY e.compte";
  std::map<std::string, std::pair<Amount, Amount>> rows;
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = {
        static_cast<Amount>(sqlite3_column_double(stmt, 1)), static_cast<Amount>(sqlite3_column_double(stmt, 2))};
  }
  sqlite3_finalize(stmt);
  return rows;
}

using DailyFold = BooksFixture;

TEST_F(DailyFold, FollowsEveryWayTheJournalChanges) {
  std::vector<const char*> accounts = {"1013", "4011", "4111", "422", "4431", "4452", "5211", "6011", "6222", "7011"};
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  // Amounts run from 1 to 5,000,000; days stop at 28 so every generated date is valid in every
  // month.
  std::uniform_int_distribution<Amount> amount(1, 5'000'000);
  std::uniform_int_distribution<int> day(1, 28), month(1, 12), action(0, 9);
  std::vector<std::int64_t> drafts;
  auto random_voucher = [&](int year) {
    char date[11];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month(random), day(random));
    const Amount a = amount(random), b = amount(random);
    std::shuffle(accounts.begin(), accounts.end(), random);  // three different accounts
    // Each voucher balances: the debit a + b equals the two credits a and b.
    return std::make_pair(std::string(date), std::vector<exemple::Line>{{accounts[0], "", a + b, 0},
                                                                       {accounts[1], "", 0, a},
                                                                       {accounts[2], "", 0, b}});
  };
  for (int step = 0; step < 300; ++step) {
    // Steps 0 to 199 are dated 2025, and steps 200 to 299 fall in 2026, after the closing.
    const int year = step < 200 ? 2025 : 2026;
    const int what = action(random);
    // Actions 0 to 4 add a draft, as does any action when there is none; 5 to 7 validate, 8 edits
    // and 9 deletes, so those branches always have a draft to act on.
    if (what < 5 || drafts.empty()) {
      auto [date, lines] = random_voucher(year);
      drafts.push_back(add(date, "OD", "Pièce " + std::to_string(step), lines));
    } else if (what < 8) {  // validate a few drafts at once
      // what 5, 6 or 7 validates 1, 2 or 3 of the newest drafts, fewer if fewer exist.
      const std::size_t n = std::min<std::size_t>(drafts.size(), 1 + what - 5);
      validate({drafts.end() - static_cast<std::ptrdiff_t>(n), drafts.end()});
      if (step % 3 == 0) {  // and reverse the last one
        // drafts.back() is among those just validated; the reversal is dated 28 December of the
        // current year.
        const Json reversed = {{"id", drafts.back()}, {"date", std::to_string(year) + "-12-28"}};
        ASSERT_TRUE(run(ledger::contrepasser_piece, reversed).ok());
      }
      // The validated ids leave the draft list, so later edits and deletions only touch drafts.
      drafts.resize(drafts.size() - n);
    } else if (what == 8) {  // a draft edited
      auto [date, lines] = random_voucher(year);
      Json lignes = Json::array();
      for (const auto& l : lines) lignes.push_back({{"compte", l.compte}, {"libelle", ""}, {"debit", l.debit}, {"credit", l.credit}});
      Json piece{{"date", date}, {"journal", "OD"}, {"libelle", "Modifiée"}, {"reference", ""}, {"lignes", lignes}};
      ASSERT_TRUE(run(ledger::update_piece, Json{{"id", drafts.back()}, {"piece", piece}}).ok());
    } else {  // a draft deleted
      ASSERT_TRUE(run(ledger::delete_piece, Json{{"id", drafts.back()}}).ok());
      drafts.pop_back();
    }
    if (step == 199) {  // 2025 closed: its drafts validated first, then the à-nouveaux written
      // Drafts still open in 2025 are validated before the closing call.
      if (!drafts.empty()) validate(drafts);
      drafts.clear();
      auto closed = run(ledger::cloturer_exercice, Json{{"exercice", 2025}});
      ASSERT_TRUE(closed.ok()) << closed.error();
    }
  }

  auto lock = db_->lock();
  store::sqlite::Session session(lock.get());
  const Fold stored = read_fold(lock.get(), kStoredFold);
  // The stored fold must equal the recomputed one key for key after the whole mixed sequence, the
  // closing included.
  EXPECT_EQ(stored, read_fold(lock.get(), kLinesFold));
  // More than 100 keys shows the comparison ran over real data, not two empty results.
  EXPECT_GT(stored.size(), 100u);
  // A full year, a window inside March, a single day of 2026 and a span across both years, each
  // checked without and with drafts.
  for (const auto& [du, au] : {std::pair{"2025-01-01", "2025-12-31"}, std::pair{"2025-03-10", "2025-03-20"},
                               std::pair{"2026-01-01", "2026-01-01"}, std::pair{"2025-01-01", "2026-12-31"}}) {
    for (bool with_drafts : {false, true}) {
      auto balance = get_balance(session, Json{{"du", du}, {"au", au}, {"brouillard", with_drafts}});
      ASSERT_TRUE(balance.ok()) << balance.error();
      EXPECT_EQ(balance_of(*balance), summed(lock.get(), du, au, with_drafts)) << du << " " << au << " " << with_drafts;
    }
  }
}

// A file whose validated vouchers were written before the fold existed
// (schema of the step before it) gets them folded when it is opened.
TEST(DailyFoldMigration, FoldsTheVouchersValidatedBefore) {
  // The process id keeps concurrent runs from sharing one file.
  const std::string path = ::testing::TempDir() + "tamarel-fold-" + std::to_string(::getpid()) + ".db";
  std::filesystem::remove(path);
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    std::string sql;
    // The base schema, then every migration up to but not including 0005_soldes_jour, builds a
    // file as it stood just before the fold.
    for (std::string_view table : store::kSchema) sql += std::string(table) + ";\n";
    for (const store::Migration& m : store::migrations()) {
      if (m.name != "0005_soldes_jour") sql += std::string(m.sql) + "\n";
      else break;
    }
    // user_version 4 marks that step. The two OD pieces become validated while BR-9 stays a draft,
    // so its 7 must not appear in the fold.
    sql +=
        "PRAGMA user_version = 4;"
        "INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES"
        " ('OD-2026-0001', '2026-02-01', 'OD', 'a', ''), ('OD-2026-0002', '2026-02-01', 'OD', 'b', ''),"
        " ('BR-9', '2026-02-01', 'OD', 'brouillard', '');"
        "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES"
        " ('2026-02-01', '601', '', 1000, 0, 'OD-2026-0001'), ('2026-02-01', '4011', '', 0, 1000, 'OD-2026-0001'),"
        " ('2026-02-01', '601', '', 250, 0, 'OD-2026-0002'), ('2026-02-02', '4011', '', 0, 250, 'OD-2026-0002'),"
        " ('2026-02-01', '601', '', 7, 0, 'BR-9');"
        "UPDATE pieces SET etat = 'validee', numero = cle, valide_le = '2026-02-01T00:00:00Z', rang = id, hash = 'x'"
        " WHERE cle <> 'BR-9';";
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_close(raw);
  }
  auto opened = store::open_database(path);
  ASSERT_TRUE(opened.ok()) << opened.error();
  // Worked through the rows: 601 on 2026-02-01 gets 1000 + 250 = 1250 debit; 4011 gets a 1000
  // credit on 02-01 and a 250 credit on 02-02, since the second piece's credit line carries a
  // later date.
  const Fold expected{{{"2026-02-01", "601"}, {1250, 0}},
                      {{"2026-02-01", "4011"}, {0, 1000}},
                      {{"2026-02-02", "4011"}, {0, 250}}};
  EXPECT_EQ(read_fold(opened->get(), kStoredFold), expected);
  // The connection is released before its file is removed.
  opened->reset();
  std::filesystem::remove(path);
}

}  // namespace
