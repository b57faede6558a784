/*
 * PostgreSQL's statements for an engine named "postgres", SQLite's for any other.
 */
#include "trade/engine_sql.h"

#include "trade/postgres_sql.h"
#include "trade/sqlite_sql.h"

namespace trade {

const EngineSql& engine_sql(const store::Session& session) {
  return session.engine() == "postgres" ? postgres::kSql : sqlite::kSql;
}

}  // namespace trade
