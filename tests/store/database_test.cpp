// Opening the database file: the schema on first start, leaving existing
// tables and rows alone later, and the failure texts when it cannot be done.
#include "store/database.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "raw_db.h"
#include "store/record_commands.h"
#include "temp_dir.h"
#include "tests/on_file.h"

namespace {

using store_test::RawDb;
using store_test::TempDir;

// The definitions as SQLite keeps them in sqlite_master (it drops
// "IF NOT EXISTS" and keeps the rest byte for byte).
const char* kStoredArticles =
    "CREATE TABLE articles (\n"
    "            id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "            code TEXT NOT NULL UNIQUE,\n"
    "            nom TEXT NOT NULL,\n"
    "            quantite INTEGER NOT NULL,\n"
    "            seuil_min INTEGER NOT NULL,\n"
    "            prix_unitaire REAL NOT NULL,\n"
    "            categorie TEXT NOT NULL\n"
    "        )";
// These texts are compared byte for byte, so their line breaks and indentation must match the
// creating statements exactly.
const char* kStoredAchats =
    "CREATE TABLE achats (\n"
    "            id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "            date TEXT NOT NULL,\n"
    "            fournisseur TEXT NOT NULL,\n"
    "            reference TEXT NOT NULL UNIQUE,\n"
    "            montant REAL NOT NULL,\n"
    "            statut TEXT NOT NULL\n"
    "        )";
const char* kStoredEcritures =
    "CREATE TABLE ecritures (\n"
    "            id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "            date TEXT NOT NULL,\n"
    "            compte TEXT NOT NULL,\n"
    "            libelle TEXT NOT NULL,\n"
    "            debit REAL NOT NULL,\n"
    "            credit REAL NOT NULL,\n"
    "            piece TEXT NOT NULL\n"
    "        )";

TEST(OpenDatabase, CreatesTheThreeEmptyTablesFirstInAnEmptyDirectory) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  auto connection = store::open_database(path);
  ASSERT_TRUE(connection.ok()) << connection.error();
  ASSERT_TRUE(std::filesystem::exists(path));

  RawDb raw(path);
  // The three tables come first, as a file of the first version has them;
  // the migrations' tables follow.
  const auto tables = raw.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
  // Guards the four-name slice below from reading past the end of the list.
  ASSERT_GE(tables.size(), 4u);
  // Rowid order follows the order of creation here; sqlite_sequence sits second because SQLite
  // creates it along with the first AUTOINCREMENT table, articles.
  EXPECT_EQ(std::vector<std::string>(tables.begin(), tables.begin() + 4),
            (std::vector<std::string>{"articles", "sqlite_sequence", "achats", "ecritures"}));
  EXPECT_EQ(raw.value("SELECT sql FROM sqlite_master WHERE name = 'articles'"), kStoredArticles);
  EXPECT_EQ(raw.value("SELECT sql FROM sqlite_master WHERE name = 'achats'"), kStoredAchats);
  EXPECT_EQ(raw.value("SELECT sql FROM sqlite_master WHERE name = 'ecritures'"), kStoredEcritures);
  // One sum checks all three tables empty at once: any row makes it nonzero.
  EXPECT_EQ(raw.value("SELECT (SELECT count(*) FROM articles) + (SELECT count(*) FROM achats) + "
                      "(SELECT count(*) FROM ecritures)"),
            "0");
}

TEST(OpenDatabase, ReopeningKeepsRowsAndLeavesAnAlteredTableAlone) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  {
    auto connection = store::open_database(path);
    ASSERT_TRUE(connection.ok()) << connection.error();
    store::DbConnection db(std::move(connection).value());
    store::Article article;
    article.code = "A-1";
    ASSERT_TRUE(test_support::on_file(db, store::add_article, article).ok());
  }
  // An achats table with other columns than the one open_database creates.
  const char* kAltered = "CREATE TABLE achats (id INTEGER PRIMARY KEY, libre TEXT)";
  {
    RawDb raw(path);
    raw.exec(std::string("DROP TABLE achats; ") + kAltered + "; INSERT INTO achats (libre) VALUES ('gardé');");
  }

  // The reopening must leave the altered table's definition and its row as they are, and keep the
  // article added before.
  auto reopened = store::open_database(path);
  ASSERT_TRUE(reopened.ok()) << reopened.error();
  RawDb raw(path);
  EXPECT_EQ(raw.value("SELECT sql FROM sqlite_master WHERE name = 'achats'"), kAltered);
  EXPECT_EQ(raw.value("SELECT libre FROM achats"), "gardé");
  EXPECT_EQ(raw.column("SELECT code FROM articles"), std::vector<std::string>{"A-1"});
}

TEST(OpenDatabase, ReportsAFileThatCannotBeCreated) {
  TempDir dir;
  // A regular file used as a directory makes the second path impossible to create, as the missing
  // directory does the first.
  std::ofstream(dir.file("plain-file")) << "not a directory";
  const std::string paths[] = {dir.file("missing-dir/tamarel.db"), dir.file("plain-file/tamarel.db")};
  for (const auto& path : paths) {
    auto connection = store::open_database(path);
    ASSERT_FALSE(connection.ok()) << path;
    // Both cases give SQLite's CANTOPEN code, 14, with the path appended to the message.
    EXPECT_EQ(connection.error(), "CannotOpen (extended code 14): unable to open database file: " + path);
  }
}

TEST(OpenDatabase, ReportsAFileThatIsNotADatabase) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  // 4096 bytes of 'x' lack the SQLite header, so the open fails with NOTADB, code 26.
  std::ofstream(path) << std::string(4096, 'x');
  auto connection = store::open_database(path);
  ASSERT_FALSE(connection.ok());
  EXPECT_EQ(connection.error(), "NotADatabase (extended code 26): file is not a database");
}

// A read-only working directory. Root writes anywhere, so when the tests run
// as root the attempt is made from a child process that has become `nobody`.
TEST(OpenDatabase, ReportsAReadOnlyDirectory) {
  TempDir dir;
  // Read and execute stay for everyone, so the directory can be entered and listed, but no file
  // can be created in it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                               std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  const std::string path = dir.file("tamarel.db");
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  // In the child, the result is reported through the pipe, since gtest assertions there would not
  // reach the parent.
  if (child == 0) {
    close(channel[0]);
    constexpr uid_t kNobody = 65534;
    // Exit status 2 tells the parent to skip; a non-root user keeps its own identity and tries
    // directly.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    auto connection = store::open_database(path);
    const std::string report = connection.ok() ? "opened" : connection.error();
    (void)!write(channel[1], report.data(), report.size());
    _exit(0);
  }
  // The parent must close its own write end, or the read loop below never sees end of file.
  close(channel[1]);
  std::string report;
  char buffer[512];
  // Reads until end of file, which comes once the child has exited and its write end is closed.
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Skipping here, after waitpid, still reaps the child.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(report, "CannotOpen (extended code 14): unable to open database file: " + path);
  // The failed open must also leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
