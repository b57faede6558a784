/*
 * Adapts the free record commands of store/record_commands.h to the RecordStore interface for a
 * SQLite connection. Each override forwards to the store function of the same name with the held
 * DbConnection and adds nothing.
 */
#include "store/sqlite/record_store.h"

#include "store/record_commands.h"

namespace store::sqlite {

namespace {

class SqliteRecordStore final : public RecordStore {
 public:
  explicit SqliteRecordStore(DbConnection& db) : db_(db) {}

  Result<std::vector<Article>> get_articles() override { return store::get_articles(db_); }
  Result<std::vector<Achat>> get_achats() override { return store::get_achats(db_); }
  Result<std::vector<Ecriture>> get_ecritures() override { return store::get_ecritures(db_); }
  Result<core::WrittenJson> get_articles_json() override { return store::get_articles_json(db_); }
  Result<core::WrittenJson> get_achats_json() override { return store::get_achats_json(db_); }
  Result<core::WrittenJson> get_ecritures_json() override { return store::get_ecritures_json(db_); }
  Result<std::string> add_article(const Article& article) override { return store::add_article(db_, article); }
  Result<std::string> add_achat(const Achat& achat) override { return store::add_achat(db_, achat); }
  Result<std::string> add_ecriture(const Ecriture& ecriture) override { return store::add_ecriture(db_, ecriture); }

 private:
  // This is a reference, not ownership, so the connection given to make_record_store must outlive
  // the store.
  DbConnection& db_;
};

}  // namespace

// Returned as the base type, so callers depend only on RecordStore and not on the SQLite class.
std::unique_ptr<RecordStore> make_record_store(DbConnection& db) { return std::make_unique<SqliteRecordStore>(db); }

}  // namespace store::sqlite
