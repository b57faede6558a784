#include "store/statement_cache.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace store {

namespace {

// Nested calls rarely lend more than two copies of one SQL at once.
constexpr std::size_t kCopiesKept = 4;

using Kept = std::map<std::string, std::vector<sqlite3_stmt*>, std::less<>>;

// Every open connection's kept statements. Each connection is used by one
// thread at a time (the DbConnection lock); the mutex only guards the map
// itself, shared by the connections of every thread.
struct Registry {
  std::mutex mutex;
  std::unordered_map<sqlite3*, Kept> caches;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

Result<Statement> cached_statement(sqlite3* db, std::string_view sql) {
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    Kept& kept = r.caches[db];
    if (auto found = kept.find(sql); found != kept.end() && !found->second.empty()) {
      sqlite3_stmt* stmt = found->second.back();
      found->second.pop_back();
      return Statement::adopt_cached(db, stmt);
    }
  }
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                    nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return make_error(sqlite3_errmsg(db));
  }
  if (stmt == nullptr) return make_error("not an SQL statement");
  return Statement::adopt_cached(db, stmt);
}

void give_back(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto cache = r.caches.find(sqlite3_db_handle(stmt));
    if (cache != r.caches.end()) {
      std::vector<sqlite3_stmt*>& copies = cache->second[sqlite3_sql(stmt)];
      if (copies.size() < kCopiesKept) {
        copies.push_back(stmt);
        return;
      }
    }
  }
  sqlite3_finalize(stmt);
}

void release_statement_cache(sqlite3* db) {
  Kept kept;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto cache = r.caches.find(db);
    if (cache == r.caches.end()) return;
    kept = std::move(cache->second);
    r.caches.erase(cache);
  }
  for (auto& [sql, copies] : kept) {
    for (sqlite3_stmt* stmt : copies) sqlite3_finalize(stmt);
  }
}

}  // namespace store
