#include "backup/database_check.h"

#include <map>

#include "store/schema.h"
#include "store/statement.h"

namespace backup {

namespace {

// SQLite keeps a table's text without the "IF NOT EXISTS" of the statement
// that made it.
std::string stored_text(std::string_view create) {
  std::string text(create);
  const std::string clause = "IF NOT EXISTS ";
  // Only the first occurrence is removed; a text without the clause comes back unchanged.
  if (const auto at = text.find(clause); at != std::string::npos) text.erase(at, clause.size());
  return text;
}

bool is_damage(sqlite3* db) {
  const int rc = sqlite3_errcode(db);
  // SQLITE_IOERR_SHORT_READ is an extended code, so it can only match with extended codes on; the
  // mask also counts any extended code whose low byte is SQLITE_CORRUPT.
  return rc == SQLITE_CORRUPT || rc == SQLITE_IOERR_SHORT_READ || (rc & 0xff) == SQLITE_CORRUPT;
}

// The tables' texts, or the failure's kind.
Result<std::map<std::string, std::string>> table_texts(sqlite3* db) {
  auto statement = store::Statement::prepare(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table'");
  // A failed prepare or step counts as damage only when SQLite reports corruption or a short read;
  // any other failure, such as a file that is not a database, is called foreign.
  if (!statement) return make_error(is_damage(db) ? kDamagedFile : kForeignFile);
  std::map<std::string, std::string> texts;
  while (true) {
    auto row = statement->step();
    if (!row) return make_error(is_damage(db) ? kDamagedFile : kForeignFile);
    if (!*row) return texts;
    const auto* name = sqlite3_column_text(statement->get(), 0);
    const auto* sql = sqlite3_column_text(statement->get(), 1);
    // Rows with a null name or sql are skipped rather than failing the read.
    if (name && sql) texts[reinterpret_cast<const char*>(name)] = reinterpret_cast<const char*>(sql);
  }
}

Result<void> check_integrity(sqlite3* db) {
  auto statement = store::Statement::prepare(db, "PRAGMA integrity_check");
  if (!statement) return make_error(kDamagedFile);
  auto row = statement->step();
  // A healthy file answers one row "ok"; a first row with any other text, or no row at all, counts
  // as damage.
  if (!row || !*row) return make_error(kDamagedFile);
  const auto* first = sqlite3_column_text(statement->get(), 0);
  if (!first || std::string_view(reinterpret_cast<const char*>(first)) != "ok") return make_error(kDamagedFile);
  return {};
}

}  // namespace

Result<store::Connection> open_candidate(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Wrapped before rc is checked, so a handle SQLite hands back on failure is owned by connection
  // too.
  store::Connection connection(raw);
  if (rc != SQLITE_OK) return make_error(kForeignFile);
  sqlite3_extended_result_codes(raw, 1);
  return connection;
}

Result<void> check_tamarel_database(sqlite3* candidate) {
  auto texts = table_texts(candidate);
  if (!texts) return make_error(texts.error());
  const std::map<std::string, std::string_view> expected = {
      {"articles", store::kCreateArticles}, {"achats", store::kCreateAchats}, {"ecritures", store::kCreateEcritures}};
  for (const auto& [name, create] : expected) {
    const auto found = texts->find(name);
    // A missing table or a different text is foreign; tables other than these three are never
    // looked at.
    if (found == texts->end() || found->second != stored_text(create)) return make_error(kForeignFile);
  }
  return check_integrity(candidate);
}

}  // namespace backup
