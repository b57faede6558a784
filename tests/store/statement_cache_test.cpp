// The statements a connection keeps: lent to one user at a time, given back
// clean, and finalised when the connection closes, which really closes the
// file.
#include "store/statement_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/database.h"
#include "temp_dir.h"

namespace {

constexpr const char* kSql = "SELECT value FROM (SELECT 1 AS value UNION ALL SELECT 2) WHERE ?1 IS NULL OR value = ?1";

// The first column of each row `statement` gives, as text.
std::string rows(store::Statement& statement) {
  std::string out;
  while (statement.step().value()) out += std::to_string(sqlite3_column_int(statement.get(), 0));
  return out;
}

TEST(StatementCache, LendsOneStatementPerUserAndTakesItBackClean) {
  store_test::TempDir dir;
  auto connection = store::open_database(dir.file("tamarel.db")).value();
  sqlite3* db = connection.get();
  sqlite3_stmt* first = nullptr;
  {
    auto outer = store::cached_statement(db, kSql).value();
    first = outer.get();
    ASSERT_TRUE(outer.bind_int64(1, 2).ok());
    ASSERT_TRUE(outer.step().value());  // left in the middle of its rows
    // A nested user of the same SQL gets a statement of its own.
    auto inner = store::cached_statement(db, kSql).value();
    EXPECT_NE(inner.get(), first);
    EXPECT_EQ(rows(inner), "12");
  }
  // The last one given back is lent again, reset and unbound: it runs from
  // its first row with ?1 NULL.
  auto again = store::cached_statement(db, kSql).value();
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(rows(again), "12");
  // A kept statement holds no read transaction: a write by another
  // connection goes through at once.
  store::Connection other = store::open_database(dir.file("tamarel.db")).value();
  EXPECT_EQ(sqlite3_exec(other.get(), "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
}

// The connection's kept statements would otherwise keep it, and its file,
// open after sqlite3_close_v2.
TEST(StatementCache, ClosingTheConnectionClosesItsFile) {
  store_test::TempDir dir;
  const std::string path = dir.file("tamarel.db");
  auto open_handles = [&] {
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (std::filesystem::read_symlink(fd.path(), error) == path) ++count;
    }
    return count;
  };
  {
    auto connection = store::open_database(path).value();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store::cached_statement(connection.get(), kSql).ok());
    EXPECT_EQ(open_handles(), 1);
  }
  EXPECT_EQ(open_handles(), 0);
}

// Restoring a copy writes into the open connection (sqlite3_backup): kept
// statements must not block it, and they read the restored rows afterwards.
TEST(StatementCache, ARestoredCopyIsReadByTheKeptStatements) {
  store_test::TempDir dir;
  auto connection = store::open_database(dir.file("tamarel.db")).value();
  auto copy = store::open_database(dir.file("copie.db")).value();
  ASSERT_EQ(sqlite3_exec(copy.get(), "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                                     "VALUES ('A1', 'Riz', 1, 0, 100, 'Vivres')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  constexpr const char* kCount = "SELECT count(*) FROM articles";
  auto count = [&] {
    auto statement = store::cached_statement(connection.get(), kCount).value();
    EXPECT_TRUE(statement.step().value());
    return sqlite3_column_int(statement.get(), 0);
  };
  EXPECT_EQ(count(), 0);
  sqlite3_backup* backup = sqlite3_backup_init(connection.get(), "main", copy.get(), "main");
  ASSERT_NE(backup, nullptr) << sqlite3_errmsg(connection.get());
  EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
  EXPECT_EQ(sqlite3_backup_finish(backup), SQLITE_OK);
  EXPECT_EQ(count(), 1);
}

}  // namespace
