// A writer killed at random moments (SIGKILL, no clean-up) must never leave
// the file damaged or lose an add it had already acknowledged: every add
// commits on its own before its success is answered.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "raw_db.h"
#include "store/record_commands.h"
#include "temp_dir.h"
#include "tests/on_file.h"
#include "tests/test_seed.h"

namespace {

using namespace store_test;

constexpr int kTrials = 40;

// Child body: adds articles "t<trial>-<i>" for i = 0, 1, ... until killed,
// writing "<i>\n" to `ack_fd` after each add that succeeded.
[[noreturn]] void add_until_killed(const std::string& path, int trial, int ack_fd) {
  auto connection = store::open_database(path);
  if (!connection) _exit(3);
  store::DbConnection db(std::move(connection).value());
  for (int i = 0;; ++i) {
    store::Article article{std::nullopt, "t" + std::to_string(trial) + "-" + std::to_string(i), "n", i, 0, 1.5, "c"};
    if (!test_support::on_file(db, store::add_article, article).ok()) _exit(4);
    write_all(ack_fd, std::to_string(i) + "\n");
  }
}

TEST(CrashConsistency, KilledWriterLosesNoAcknowledgedAdd) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  ASSERT_TRUE(store::open_database(path).ok());

  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_ms(5, 250);
  int rows_checked = 0;

  for (int trial = 0; trial < kTrials; ++trial) {
    const KilledChild run = kill_midway([&](int ack) { add_until_killed(path, trial, ack); },
                                        std::chrono::milliseconds(delay_ms(random)));
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "writer ended by itself, status " << run.status << " (seed " << seed << ")";
    std::set<std::string> acknowledged;
    for (const std::string& i : run.acknowledged) acknowledged.insert("t" + std::to_string(trial) + "-" + i);

    // The next opening rolls back whatever the killed writer left half-done.
    auto reopened = store::open_database(path);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    store::DbConnection db(std::move(reopened).value());
    auto articles = test_support::on_file(db, store::get_articles);
    ASSERT_TRUE(articles.ok()) << articles.error();

    RawDb raw(path);
    ASSERT_EQ(raw.value("PRAGMA integrity_check"), "ok") << "trial " << trial << " (seed " << seed << ")";
    const auto stored_list = raw.column("SELECT code FROM articles WHERE code LIKE 't" + std::to_string(trial) + "-%'");
    const std::set<std::string> stored(stored_list.begin(), stored_list.end());
    for (const auto& code : acknowledged) {
      EXPECT_TRUE(stored.count(code)) << code << " was acknowledged but is missing (seed " << seed << ")";
    }
    // At most the one add in flight at the kill may be stored unacknowledged.
    EXPECT_LE(stored.size(), acknowledged.size() + 1) << "trial " << trial;
    rows_checked += static_cast<int>(acknowledged.size());
  }
  std::cout << "[ crash consistency ] " << kTrials << " trials, " << rows_checked
            << " acknowledged rows checked, seed " << seed << "\n";
}

}  // namespace
