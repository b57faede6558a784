/*
 * Reads a database's schema into sorted entries and compares it with the schema this program would
 * build. read_schema normalises each stored SQL text and sorts by type, then name.
 * reference_schema builds the same list from a fresh database in memory, run through
 * store::kSchema and the migrations up to a version. compare_schemas walks both sorted lists
 * together as a merge, and refusal_text turns each difference into French with the right article
 * and gender.
 */
#include "backup/schema_entries.h"

#include <algorithm>
#include <tuple>

#include "store/database.h"
#include "store/migration.h"
#include "store/schema.h"
#include "store/statement.h"

namespace backup {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The one ordering that read_schema sorts by and compare_schemas merges by; if the two disagreed,
// the merge would misreport entries.
bool before(const SchemaEntry& a, const SchemaEntry& b) { return std::tie(a.type, a.name) < std::tie(b.type, b.name); }

std::string column_text(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  // A null column, such as the sql of SQLite's own indexes, becomes an empty string.
  return text ? reinterpret_cast<const char*>(text) : "";
}

Result<void> exec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return make_error(sqlite3_errmsg(db));
  return {};
}

struct Words {
  const char* unknown;  // "un déclencheur inconnu"
  const char* the;      // "le déclencheur"
  // Picks "telle … la" or "tel … le" in the changed message.
  bool feminine;
};

Words words_for(const std::string& type) {
  if (type == "table") return {"une table inconnue", "la table", true};
  if (type == "index") return {"un index inconnu", "l'index", false};
  if (type == "trigger") return {"un déclencheur inconnu", "le déclencheur", false};
  if (type == "view") return {"une vue inconnue", "la vue", true};
  // Any other type falls back to a neutral masculine wording.
  return {"un élément inconnu", "l'élément", false};
}

}  // namespace

std::string normalised_sql(std::string_view sql) {
  std::string out;
  char quote = 0;
  bool pending_space = false;
  for (const char c : sql) {
    if (quote == 0 && blank(c)) {
      // A blank outside quotes only records that a space is owed. Leading blanks record nothing,
      // since out is still empty, and trailing ones are never written: "  a \n b " becomes "a b".
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out += c;
    // An opening quote switches to quoted mode until its closing character (] for [), so blanks
    // inside literals and quoted names are kept as they are; a doubled quote, as in 'it''s',
    // closes and reopens, giving the same text.
    if (quote == 0 && (c == '\'' || c == '"' || c == '`' || c == '[')) quote = c == '[' ? ']' : c;
    else if (quote != 0 && c == quote) quote = 0;
  }
  return out;
}

Result<std::vector<SchemaEntry>> read_schema(sqlite3* db) {
  auto statement = store::Statement::prepare(db, "SELECT type, name, tbl_name, sql FROM main.sqlite_master");
  if (!statement) return make_error(statement.error());
  std::vector<SchemaEntry> entries;
  while (true) {
    auto row = statement->step();
    if (!row) return make_error(row.error());
    if (!*row) break;
    sqlite3_stmt* s = statement->get();
    entries.push_back({column_text(s, 0), column_text(s, 1), column_text(s, 2), normalised_sql(column_text(s, 3))});
  }
  // Sorted so that compare_schemas can merge this list with another read_schema result.
  std::sort(entries.begin(), entries.end(), before);
  return entries;
}

Result<std::vector<SchemaEntry>> reference_schema(int version) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  store::Connection db(raw);
  if (rc != SQLITE_OK) return make_error(sqlite3_errstr(rc));
  // The same statements, in the same order, as start-up and the upgrades.
  for (std::string_view create : store::kSchema) {
    if (auto made = exec(raw, std::string(create)); !made) return make_error(made.error());
  }
  for (const store::Migration& step : store::migrations()) {
    // The loop stops at the first step above version, so any later step is never run, even one
    // with a lower number.
    if (step.version > version) break;
    if (auto ran = exec(raw, std::string(step.sql)); !ran) return make_error(ran.error());
  }
  // Read back with the same normalisation and order as a candidate, so texts compare equal exactly
  // when the statements match up to blanks.
  return read_schema(raw);
}

std::vector<SchemaDifference> compare_schemas(const std::vector<SchemaEntry>& reference,
                                              const std::vector<SchemaEntry>& candidate) {
  std::vector<SchemaDifference> differences;
  auto r = reference.begin();
  auto c = candidate.begin();
  while (r != reference.end() || c != candidate.end()) {
    // The smaller key is reported alone. For example, reference {index a, table t} against
    // candidate {table t, trigger x} gives missing index a, then table t compared on table and
    // sql, then extra trigger x.
    if (c == candidate.end() || (r != reference.end() && before(*r, *c))) {
      differences.push_back({SchemaDifference::Kind::missing, *r++});
    } else if (r == reference.end() || before(*c, *r)) {
      differences.push_back({SchemaDifference::Kind::extra, *c++});
    } else {
      // changed carries the candidate's entry, so the refusal names what the file holds.
      if (!(*r == *c)) differences.push_back({SchemaDifference::Kind::changed, *c});
      ++r;
      ++c;
    }
  }
  return differences;
}

std::string refusal_text(const SchemaDifference& difference) {
  const Words words = words_for(difference.entry.type);
  const std::string& name = difference.entry.name;
  switch (difference.kind) {
    case SchemaDifference::Kind::extra:
      return "La sauvegarde contient " + std::string(words.unknown) + " : " + name + ". Rien n'a été modifié.";
    case SchemaDifference::Kind::missing:
      return "Il manque à la sauvegarde " + std::string(words.the) + " " + name + ". Rien n'a été modifié.";
    case SchemaDifference::Kind::changed:
      return "Dans la sauvegarde, " + std::string(words.the) + " " + name +
             (words.feminine ? " n'est pas telle que Tamarel la crée" : " n'est pas tel que Tamarel le crée") +
             ". Rien n'a été modifié.";
  }
  // Reached only if kind holds a value outside the enum.
  return "";
}

}  // namespace backup
