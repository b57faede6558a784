// Copies of the open books made while they change: from another thread on
// the same connection and from another process on the same file. Every copy
// must open with integrity_check "ok" and hold one moment of the books.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backup/online_copy.h"
#include "tests/backup/books.h"
#include "tests/store/child_process.h"
#include "tests/store/temp_dir.h"

namespace {

using namespace backup_test;

// Enough adds for several copies to be taken while the writer is still working.
constexpr int kAdds = 1000;

class OnlineCopy : public testing::Test {
 protected:
  void SetUp() override {
    auto connection = store::open_database(path);
    ASSERT_TRUE(connection.ok()) << connection.error();
    db = std::make_unique<store::DbConnection>(std::move(*connection));
  }

  // Copies to copy-N.db until `done`, then once more; checks every copy and
  // returns the row counts seen.
  std::vector<int> copy_until(const std::function<bool()>& done) {
    std::vector<int> counts;
    for (int n = 0;; ++n) {
      const bool last = done();
      const std::string copy = dir.file("copy-" + std::to_string(n) + ".db");
      auto written = backup::write_copy(*db, copy);
      EXPECT_TRUE(written.ok()) << written.error();
      EXPECT_EQ(integrity(copy), "ok") << copy;
      EXPECT_TRUE(is_prefix_of_adds(copy, "A")) << copy;
      counts.push_back(article_count(copy));
      if (last) return counts;
    }
  }

  store_test::TempDir dir;
  std::string path = dir.file("tamarel.db");
  std::unique_ptr<store::DbConnection> db;
};

// The writer thread shares the copying test's connection. At least two copies show that copying
// started before all adds were done.
TEST_F(OnlineCopy, CopiesMadeDuringAddsFromAnotherThreadAreWholeMoments) {
  std::atomic<bool> finished = false;
  std::thread writer([&] {
    add_articles(*db, kAdds);
    finished = true;
  });
  const std::vector<int> counts = copy_until([&] { return finished.load(); });
  writer.join();
  EXPECT_EQ(counts.back(), kAdds);
  EXPECT_GE(counts.size(), 2u);
}

TEST_F(OnlineCopy, CopiesMadeDuringAddsFromAnotherProcessAreWholeMoments) {
  // The child writes "r" once its own connection is open. The parent waits for it before copying.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto connection = store::open_database(path);
    if (!connection) _exit(2);
    store::DbConnection own(std::move(*connection));
    store_test::write_all(ready[1], "r");
    add_articles(own, kAdds);
    _exit(0);
  }
  close(ready[1]);
  char signal;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  close(ready[0]);
  int status = 0;
  bool exited = false;
  const std::vector<int> counts = copy_until([&] {
    // Polls without blocking. Once the child has been reaped, the status is kept and `waitpid` is
    // not called again.
    if (!exited) exited = waitpid(child, &status, WNOHANG) == child;
    return exited;
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(counts.back(), kAdds);
  EXPECT_EQ(article_count(path), kAdds);
}

// Both spellings of the open file are refused, and the books keep their 10 rows.
TEST_F(OnlineCopy, RefusesToWriteOverTheOpenFileAndLeavesNothingHalfWritten) {
  add_articles(*db, 10);
  for (const std::string& target : {path, dir.file("./tamarel.db")}) {
    auto written = backup::write_copy(*db, target);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(),
              "La copie ne peut pas remplacer la base ouverte elle-même : choisissez un autre fichier.");
  }
  EXPECT_EQ(article_count(path), 10);

  // A copy into a missing folder fails with a message starting "Le fichier « ", and no part of
  // that folder is created.
  auto nowhere = backup::write_copy(*db, dir.file("missing/folder/copy.db"));
  ASSERT_FALSE(nowhere.ok());
  EXPECT_TRUE(nowhere.error().starts_with("Le fichier « ")) << nowhere.error();
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// A 100000-byte file is replaced whole by a copy that checks "ok" and holds 3 rows, and no
// ".partiel" file is left behind.
TEST_F(OnlineCopy, ReplacesAnEarlierFileCompletely) {
  const std::string target = dir.file("copy.db");
  {
    std::ofstream old(target);
    old << std::string(100000, 'x');
  }
  add_articles(*db, 3);
  ASSERT_TRUE(backup::write_copy(*db, target).ok());
  EXPECT_EQ(integrity(target), "ok");
  EXPECT_EQ(article_count(target), 3);
  EXPECT_FALSE(std::filesystem::exists(target + ".partiel"));
}

}  // namespace
