#include "store/open_books.h"

#include "store/postgres/record_store.h"
#include "store/postgres/session.h"
#include "store/sqlite/record_store.h"

namespace store {

OpenBooks OpenBooks::local(DbConnection& db) {
  OpenBooks books;
  books.local_ = &db;
  books.records_ = sqlite::make_record_store(db);
  return books;
}

OpenBooks OpenBooks::shared(std::unique_ptr<Session> session, std::unique_ptr<RecordStore> records,
                            EngineChoice choice) {
  OpenBooks books;
  books.session_ = std::move(session);
  books.records_ = std::move(records);
  books.choice_ = std::move(choice);
  return books;
}

std::string conninfo_text(const std::vector<std::pair<std::string, std::string>>& keywords) {
  std::string text;
  for (const auto& [keyword, value] : keywords) {
    if (!text.empty()) text += ' ';
    text += keyword + "='";
    for (char c : value) {
      if (c == '\'' || c == '\\') text += '\\';
      text += c;
    }
    text += '\'';
  }
  return text;
}

Result<OpenBooks> open_shared_books(const EngineChoice& choice, const std::optional<std::string>& password) {
  const std::string conninfo = conninfo_text(connection_keywords(choice, password));
  auto session = postgres::Session::open(conninfo);
  if (!session) return make_error(session.error());
  auto records = postgres::open_record_store(conninfo);
  if (!records) return make_error(records.error());
  return OpenBooks::shared(std::move(session).value(), std::move(records).value(), choice);
}

}  // namespace store
