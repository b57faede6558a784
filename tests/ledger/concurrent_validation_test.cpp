// Two processes validating vouchers of one journal at the same time, and a
// validating process killed at random moments: numbers stay gapless and
// unique, and a batch is validated entirely or not at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "core/json.h"
#include "ledger/books.h"
#include "ledger/commands.h"
#include "store/database.h"
#include "store/sqlite/session.h"
#include "tests/on_file.h"
#include "tests/store/child_process.h"
#include "tests/store/raw_db.h"
#include "tests/store/temp_dir.h"
#include "tests/test_seed.h"

namespace {

using namespace store_test;

constexpr int kValidationsPerProcess = 150;

// Each voucher is balanced and has exactly two lines, 1500 debit on 6011 against 1500 credit on
// 4011, which the line count checked after the kills relies on.
ledger::Piece voucher(const std::string& reference) {
  return ledger::Piece{"2025-03-10",
                       "OD",
                       "Écriture concurrente",
                       reference,
                       {{"6011", "a", *core::Fcfa::of(1500), {}}, {"4011", "b", {}, *core::Fcfa::of(1500)}}};
}

// Child body: once started, adds and validates one voucher at a time, then
// reports "<validated> <other failures> <first other failure>".
[[noreturn]] void validate_many(const std::string& path, const std::string& who, int start_fd, int report_fd) {
  // A child that cannot open the file reports one unexpected failure, so the parent's check on
  // `unexpected` fails with the reason.
  auto connection = store::open_database(path);
  if (!connection) {
    write_all(report_fd, "0 1 " + connection.error());
    _exit(0);
  }
  store::DbConnection db(std::move(connection).value());
  // "r" tells the parent this child is ready; the read then blocks until the parent closes its end
  // of the start pipe, and returns at end of file, so `go` is never used.
  write_all(report_fd, "r");
  char go;
  (void)!read(start_fd, &go, 1);
  int validated = 0, unexpected = 0;
  std::string first;
  for (int i = 0; i < kValidationsPerProcess; ++i) {
    // Each iteration takes the connection lock and a fresh session. "database is locked" is the
    // contention expected between the two processes and counts as neither a success nor an
    // unexpected failure; only the first other error text is kept.
    auto lock = db.lock();
    store::sqlite::Session session(lock.get());
    auto id = ledger::add_piece(session, voucher(who + std::to_string(i)));
    auto done = id ? ledger::validate(session, {*id}) : Result<std::vector<std::int64_t>>(id.failure());
    if (done) {
      ++validated;
    } else if (done.error() != "database is locked" && unexpected++ == 0) {
      first = done.error();
    }
  }
  write_all(report_fd, std::to_string(validated) + " " + std::to_string(unexpected) + " " + first);
  // `_exit` ends the forked child without running the parent's destructors or exit handlers.
  _exit(0);
}

TEST(ConcurrentValidation, TwoProcessesNeverShareOrSkipANumber) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  // The file is created before forking, so both children open an existing database.
  ASSERT_TRUE(store::open_database(path).ok());
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t children[2];
  int reports[2];
  for (int p = 0; p < 2; ++p) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    children[p] = fork();
    ASSERT_NE(children[p], -1);
    if (children[p] == 0) {
      // The child drops its copy of the start pipe's write end; otherwise its own copy would keep
      // the pipe open and its read would never reach end of file.
      close(start[1]);
      close(report[0]);
      validate_many(path, "p" + std::to_string(p) + "-", start[0], report[1]);
    }
    // Only the child now holds the report's write end, so `read_all` in the parent ends when the
    // child exits.
    close(report[1]);
    reports[p] = report[0];
  }
  close(start[0]);
  for (int p = 0; p < 2; ++p) {
    char ready = 0;
    ASSERT_EQ(read(reports[p], &ready, 1), 1);
    ASSERT_EQ(ready, 'r') << read_all(reports[p]);
  }
  // Both children are ready before this close, which releases them together so that their loops
  // overlap.
  close(start[1]);

  int total = 0;
  for (int p = 0; p < 2; ++p) {
    std::istringstream report(read_all(reports[p]));
    close(reports[p]);
    const int status = wait_for(children[p]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int validated = -1, unexpected = -1;
    std::string first;
    // `getline` takes the rest of the report as the first error text, including its leading space.
    report >> validated >> unexpected;
    std::getline(report, first);
    EXPECT_EQ(unexpected, 0) << "process " << p << ":" << first;
    EXPECT_GT(validated, 0);
    total += validated;
  }
  RawDb raw(path);
  // Validated count, distinct numbers and highest sequence all equal the total, so the numbers are
  // unique and gapless. In "OD-2025-0001" the substring from position 9 is "0001".
  EXPECT_EQ(raw.value("SELECT count(*) FROM pieces WHERE etat = 'validee'"), std::to_string(total));
  EXPECT_EQ(raw.value("SELECT count(DISTINCT numero) FROM pieces WHERE etat = 'validee'"), std::to_string(total));
  EXPECT_EQ(raw.value("SELECT max(CAST(substr(numero, 9) AS INTEGER)) FROM pieces"), std::to_string(total));
  EXPECT_EQ(raw.value("SELECT max(rang) || ' ' || count(DISTINCT rang) FROM pieces"),
            std::to_string(total) + " " + std::to_string(total));
  // Both processes' vouchers are interleaved in one chain that checks out.
  auto connection = store::open_database(path);
  ASSERT_TRUE(connection.ok());
  store::DbConnection db(std::move(connection).value());
  const Json check = Json::parse(test_support::on_file(db, ledger::verifier_journal, Json::object()).value().text);
  EXPECT_TRUE(check["ok"]) << check.dump();
}

constexpr int kTrials = 30;
// The five vouchers of one batch share the reference "t<trial>-<batch>", which lets the checks
// group them by batch.
constexpr int kBatch = 5;

// Child body: adds batches of drafts and validates each batch in one call,
// writing "<batch>\n" after each validation that returned.
[[noreturn]] void validate_until_killed(const std::string& path, int trial, int ack_fd) {
  auto connection = store::open_database(path);
  // Exit codes 3, 4 and 5 mark failures in the child; each fails the parent's check that the child
  // died by a signal.
  if (!connection) _exit(3);
  store::DbConnection db(std::move(connection).value());
  for (int batch = 0;; ++batch) {
    auto lock = db.lock();
    store::sqlite::Session session(lock.get());
    std::vector<std::int64_t> ids;
    for (int i = 0; i < kBatch; ++i) {
      auto id = ledger::add_piece(session, voucher("t" + std::to_string(trial) + "-" + std::to_string(batch)));
      if (!id) _exit(4);
      ids.push_back(*id);
    }
    if (!ledger::validate(session, ids)) _exit(5);
    // The acknowledgement is written only after the validation returned, so a batch validated just
    // before the kill may go unacknowledged.
    write_all(ack_fd, std::to_string(batch) + "\n");
  }
}

TEST(KilledValidation, ABatchIsValidatedWholeOrNotAtAll) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  ASSERT_TRUE(store::open_database(path).ok());
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_ms(5, 300);
  for (int trial = 0; trial < kTrials; ++trial) {
    // `kill_midway` runs the body in a child and kills it after a random delay of 5 to 300 ms
    // taken from the seeded generator; `acknowledged` holds the batch lines received before the
    // kill.
    const KilledChild run = kill_midway([&](int ack) { validate_until_killed(path, trial, ack); },
                                        std::chrono::milliseconds(delay_ms(random)));
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << " (seed " << seed << ")";
    const int acknowledged = static_cast<int>(run.acknowledged.size());

    // Opening again rolls back what the killed process left half-done.
    auto reopened = store::open_database(path);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    RawDb raw(path);
    ASSERT_EQ(raw.value("PRAGMA integrity_check"), "ok");
    // Acknowledged batches times five is only a lower bound on validated vouchers, since a batch
    // can be committed and then killed before its acknowledgement.
    const std::string prefix = "t" + std::to_string(trial) + "-";
    // Every batch is all drafts or all validated ...
    EXPECT_EQ(raw.value("SELECT count(*) FROM (SELECT reference FROM pieces WHERE reference LIKE '" + prefix +
                        "%' GROUP BY reference HAVING count(DISTINCT etat) > 1)"),
              "0")
        << "seed " << seed;
    // ... every acknowledged batch is validated ...
    EXPECT_GE(std::stoi(raw.value("SELECT count(*) FROM pieces WHERE etat = 'validee' AND reference LIKE '" + prefix +
                                  "%'")),
              acknowledged * kBatch);
    // ... and every line sits under its voucher's current key.
    EXPECT_EQ(raw.value("SELECT count(*) FROM ecritures e WHERE NOT EXISTS "
                        "(SELECT 1 FROM pieces p WHERE p.cle = e.piece)"),
              "0");
    // Each voucher keeps exactly its two lines under its current key.
    EXPECT_EQ(raw.value("SELECT count(*) FROM pieces p WHERE (SELECT count(*) FROM ecritures e WHERE e.piece = p.cle) <> 2"),
              "0");
  }
  RawDb raw(path);
  const std::string validated = raw.value("SELECT count(*) FROM pieces WHERE etat = 'validee'");
  // Across all trials the numbers stay gapless: the highest sequence equals the validated count,
  // and coalesce makes an empty result 0.
  EXPECT_EQ(raw.value("SELECT coalesce(max(CAST(substr(numero, 9) AS INTEGER)), 0) FROM pieces"), validated);
  auto connection = store::open_database(path);
  ASSERT_TRUE(connection.ok());
  store::DbConnection db(std::move(connection).value());
  const Json check = Json::parse(test_support::on_file(db, ledger::verifier_journal, Json::object()).value().text);
  EXPECT_TRUE(check["ok"]) << check.dump();
  // The seed is printed so that a failing run can be replayed through TAMAREL_TEST_SEED.
  std::cout << "[ killed validation ] " << kTrials << " kills, " << validated << " vouchers validated, seed " << seed
            << "\n";
}

}  // namespace
