// The statements of a record's two commands on the session's engine, taken
// from the engines' own files (store/sqlite/dialect.h,
// store/postgres/dialect.h), and what each engine's INSERT answers.
#pragma once

#include <string_view>

#include "store/postgres/dialect.h"
#include "store/session.h"
#include "store/sqlite/dialect.h"

namespace store {

struct RecordStatements {
  std::string_view select;  // every column in field order
  std::string_view insert;  // ?1, ?2, ...: every field but the id
  // SQLite's INSERT answers no row (a taken key fails the statement with
  // SQLite's message). PostgreSQL's answers the new id, or no row when the
  // record's unique key, the constraint `unique_key`, is taken.
  bool answers_id = false;
  std::string_view unique_key;
};

template <class Record>
RecordStatements record_statements(const Session& session) {
  if (session.engine() == "postgres") {
    using Sql = postgres::RecordSql<Record>;
    return {Sql::kSelect, Sql::kInsert, true, Sql::kUniqueKey};
  }
  using Sql = sqlite::RecordSql<Record>;
  return {Sql::kSelect, Sql::kInsert, false, {}};
}

}  // namespace store
