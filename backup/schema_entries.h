// The schema of a database as sqlite_master lists it, and the one this
// program creates: a copy handed back for restoration must have exactly
// that, since a trigger or a view of its own would live on in the books.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/result.h"

namespace backup {

struct SchemaEntry {
  std::string type;   // "table", "index", "trigger", "view"
  std::string name;
  std::string table;  // tbl_name
  std::string sql;    // normalised (normalised_sql); "" for SQLite's own indexes
  bool operator==(const SchemaEntry&) const = default;
};

// `sql` with every run of blanks outside quotes made one space, trimmed.
std::string normalised_sql(std::string_view sql);

// Every entry of `db`'s main sqlite_master, ordered by type then name.
// Fails with SQLite's message.
Result<std::vector<SchemaEntry>> read_schema(sqlite3* db);

// The entries a database made by this program has at schema `version`
// (0 … store::latest_schema_version()): a fresh database in memory given the
// three tables and the steps up to `version`. Fails with SQLite's message.
Result<std::vector<SchemaEntry>> reference_schema(int version);

struct SchemaDifference {
  enum class Kind { extra, missing, changed };
  Kind kind;
  SchemaEntry entry;  // the candidate's for extra and changed, the reference's for missing
};

// Every entry (by type and name) that `candidate` has and `reference` has
// not, that it lacks, or whose table or text differ; both lists ordered as
// read_schema orders them. Empty when they match exactly.
std::vector<SchemaDifference> compare_schemas(const std::vector<SchemaEntry>& reference,
                                              const std::vector<SchemaEntry>& candidate);

// The refusal naming `difference`, e.g. "La sauvegarde contient un
// déclencheur inconnu : x. Rien n'a été modifié."
std::string refusal_text(const SchemaDifference& difference);

}  // namespace backup
