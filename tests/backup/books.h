// Small helpers for the backup tests: a database of books in a temporary
// folder, and raw reads of copies made from it.
#pragma once

#include <sqlite3.h>

#include <string>

#include "store/database.h"
#include "store/record_commands.h"
#include "tests/on_file.h"

namespace backup_test {

// Adds `count` articles coded `prefix` + 0 … `prefix` + (count - 1).
inline void add_articles(store::DbConnection& db, int count, const std::string& prefix = "A") {
  for (int i = 0; i < count; ++i) {
    store::Article article{std::nullopt, prefix + std::to_string(i), "Article " + std::to_string(i), i, 1, 100.0 * i,
                           "Divers"};
    (void)test_support::on_file(db, store::add_article, article);
  }
}

// The first column of the first row of `sql` on the file at `path`
// (opened read-only), as text; "" when it cannot be read.
inline std::string query_text(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
      answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

inline std::string integrity(const std::string& path) { return query_text(path, "PRAGMA integrity_check"); }

inline int article_count(const std::string& path) {
  const std::string text = query_text(path, "SELECT count(*) FROM articles");
  return text.empty() ? -1 : std::stoi(text);
}

// A copy taken at one moment holds the first n adds exactly: n rows whose
// ids run 1..n and whose codes are the prefix + 0..n-1.
inline bool is_prefix_of_adds(const std::string& path, const std::string& prefix) {
  const std::string n = query_text(path, "SELECT count(*) FROM articles");
  const std::string max_id = query_text(path, "SELECT coalesce(max(id), 0) FROM articles");
  const std::string wrong = query_text(
      path, "SELECT count(*) FROM articles WHERE code <> '" + prefix + "' || (id - 1)");
  return !n.empty() && n == max_id && wrong == "0";
}

}  // namespace backup_test
