/*
 * Chooses the statements for the session's engine: PostgreSQL's for "postgres", SQLite's
 * otherwise.
 */
#include "ledger/engine_sql.h"

#include "ledger/postgres_sql.h"
#include "ledger/sqlite_sql.h"

namespace ledger {

const EngineSql& engine_sql(const store::Session& session) {
  return session.engine() == "postgres" ? postgres::kSql : sqlite::kSql;
}

}  // namespace ledger
