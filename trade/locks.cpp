#include "trade/locks.h"

#include <algorithm>

#include "trade/engine_sql.h"

namespace trade {

Result<void> lock_row(store::Session& db, std::string_view sql, std::int64_t id) {
  if (sql.empty()) return {};
  return db.exec(sql, {id});
}

Result<void> lock_articles(store::Session& db, std::vector<std::int64_t> articles) {
  const std::string_view sql = engine_sql(db).lock_article;
  if (sql.empty()) return {};
  // One order for every workstation: two that want the same articles queue
  // on the first one, never each holding what the other waits for.
  std::sort(articles.begin(), articles.end());
  articles.erase(std::unique(articles.begin(), articles.end()), articles.end());
  for (const std::int64_t id : articles) {
    if (auto locked = db.exec(sql, {id}); !locked) return locked.failure();
  }
  return {};
}

Result<void> lock_all_articles(store::Session& db) {
  const std::string_view sql = engine_sql(db).lock_all_articles;
  if (sql.empty()) return {};
  return db.exec(sql);
}

}  // namespace trade
