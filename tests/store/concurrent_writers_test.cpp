// Two processes adding to one database file at the same time: SQLite's file
// locking plus the busy timeout must keep every add either stored or
// refused with "database is locked", never half-done or lost.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "child_process.h"
#include "raw_db.h"
#include "store/record_commands.h"
#include "temp_dir.h"
#include "tests/on_file.h"

namespace {

using namespace store_test;

constexpr int kAddsPerProcess = 1000;

// Child body: waits for the start signal, adds its articles, then reports
// "<successes> <other failures> <first other failure text>" on `report_fd`.
[[noreturn]] void add_articles(const std::string& path, const std::string& prefix, int start_fd, int report_fd) {
  auto connection = store::open_database(path);
  if (!connection) {
    write_all(report_fd, "0 1 " + connection.error());
    _exit(0);
  }
  store::DbConnection db(std::move(connection).value());
  // Opened: tell the parent, which starts both writers only once both are
  // ready, so one child's open never races the other's adds.
  write_all(report_fd, "r");
  char go;
  (void)!read(start_fd, &go, 1);  // returns at end of file, when the parent closes its end

  int successes = 0, unexpected = 0;
  std::string first_unexpected;
  for (int i = 0; i < kAddsPerProcess; ++i) {
    store::Article article{std::nullopt, prefix + std::to_string(i), "n", i, 0, i * 0.5, "c"};
    auto added = test_support::on_file(db, store::add_article, article);
    if (added.ok()) {
      ++successes;
    } else if (added.error() != "database is locked") {
      if (unexpected++ == 0) first_unexpected = added.error();
    }
  }
  write_all(report_fd, std::to_string(successes) + " " + std::to_string(unexpected) + " " + first_unexpected);
  _exit(0);
}

TEST(ConcurrentWriters, EveryAddLandsOrFailsAsLocked) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  ASSERT_TRUE(store::open_database(path).ok());

  int start[2];
  ASSERT_EQ(pipe(start), 0);
  const std::string prefixes[] = {"p0-", "p1-"};
  pid_t children[2];
  int reports[2];
  for (int p = 0; p < 2; ++p) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    children[p] = fork();
    ASSERT_NE(children[p], -1);
    if (children[p] == 0) {
      close(start[1]);
      close(report[0]);
      add_articles(path, prefixes[p], start[0], report[1]);
    }
    close(report[1]);
    reports[p] = report[0];
  }
  close(start[0]);
  for (int p = 0; p < 2; ++p) {
    char ready = 0;
    ASSERT_EQ(read(reports[p], &ready, 1), 1) << "child " << p << " never opened the database";
    if (ready != 'r') {  // the open failed: what follows is its report
      close(start[1]);
      FAIL() << "child " << p << ": " << ready << read_all(reports[p]);
    }
  }
  close(start[1]);  // both children start now

  RawDb raw(path);
  int locked_total = 0;
  for (int p = 0; p < 2; ++p) {
    std::istringstream report(read_all(reports[p]));
    close(reports[p]);
    const int status = wait_for(children[p]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << p;
    int successes = -1, unexpected = -1;
    report >> successes >> unexpected;
    std::string first_unexpected;
    std::getline(report, first_unexpected);
    EXPECT_EQ(unexpected, 0) << "child " << p << ":" << first_unexpected;
    EXPECT_EQ(raw.value("SELECT count(*) FROM articles WHERE code LIKE '" + prefixes[p] + "%'"),
              std::to_string(successes))
        << "child " << p;
    locked_total += kAddsPerProcess - successes - unexpected;
  }
  EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
  std::cout << "[ concurrent writers ] " << 2 * kAddsPerProcess << " adds, " << locked_total
            << " refused as \"database is locked\"\n";
}

}  // namespace
