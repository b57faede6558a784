/*
 * Chooses the reports' SQL set: postgres for a session whose engine is "postgres", SQLite for any
 * other.
 */
#include "reports/engine_sql.h"

#include "reports/postgres_sql.h"
#include "reports/sqlite_sql.h"

namespace reports {

const EngineSql& engine_sql(const store::Session& session) {
  return session.engine() == "postgres" ? postgres::kSql : sqlite::kSql;
}

}  // namespace reports
