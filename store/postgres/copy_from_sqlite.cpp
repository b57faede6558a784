#include "store/postgres/copy_from_sqlite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/migration.h"
#include "store/postgres/dialect.h"
#include "store/postgres/error_sentence.h"
#include "store/postgres/migration.h"
#include "store/postgres/transaction.h"
#include "store/statement.h"

namespace store::postgres {

namespace {

constexpr const char* kNothingCopied = " Rien n'a été copié.";

Error refused(const std::string& sentence) { return make_error(sentence + kNothingCopied); }
Error refused(const ServerError& error) { return refused(french_sentence(error)); }
Error local_unreadable() {
  return refused("La base locale n'a pas pu être lue entièrement : vérifiez le fichier tamarel.db.");
}

// The tables the server's migrations fill with their seed (the journals, the
// SYSCOHADA chart and the article categories). The local file holds the same
// seed plus the user's own rows, so its rows replace the server's. Every
// other table must be empty on the server.
const std::set<std::string> kSeededTables = {"comptes", "journaux", "categories_articles"};

// The version table of each engine is not data: each engine keeps its own.
constexpr std::string_view kServerVersionTable = "tamarel_schema";

std::string identifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The values of a local query's first column, as text.
Result<std::vector<std::string>> local_column(sqlite3* local, const std::string& sql) {
  auto statement = Statement::prepare(local, sql);
  if (!statement) return local_unreadable();
  std::vector<std::string> values;
  for (;;) {
    auto row = statement->step();
    if (!row) return local_unreadable();
    if (!*row) return values;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement->get(), 0));
    values.emplace_back(text != nullptr ? text : "");
  }
}

Outcome<std::vector<std::string>> server_column(Connection& server, std::string_view sql,
                                                const std::vector<Parameter>& parameters = {}) {
  auto result = server.query(sql, parameters);
  if (!result) return result.error();
  std::vector<std::string> values;
  for (int row = 0; row < result->rows(); ++row) values.emplace_back(result->text(row, 0));
  return values;
}

// The data tables of the server's schema (the one the search path names).
constexpr std::string_view kServerTables =
    "SELECT c.relname FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
    "AND c.relkind IN ('r', 'p') AND c.relname <> 'tamarel_schema' ORDER BY c.relname";
constexpr std::string_view kLocalTables =
    "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";
// A table's columns, in their order, that a row gives a value to.
constexpr std::string_view kServerColumns =
    "SELECT a.attname FROM pg_attribute a WHERE a.attrelid = quote_ident($1)::regclass AND a.attnum > 0 "
    "AND NOT a.attisdropped AND a.attgenerated = '' ORDER BY a.attnum";
// The foreign keys between the schema's tables: the referring table, then
// the one it refers to.
constexpr std::string_view kForeignKeys =
    "SELECT r.relname, f.relname FROM pg_constraint k JOIN pg_class r ON r.oid = k.conrelid "
    "JOIN pg_class f ON f.oid = k.confrelid WHERE k.contype = 'f' AND k.connamespace = current_schema()::regnamespace";
// The columns fed by a sequence (identities), with it.
constexpr std::string_view kSequences =
    "SELECT c.relname, a.attname, pg_get_serial_sequence(quote_ident(c.relname), a.attname) "
    "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
    "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
    "AND NOT a.attisdropped AND pg_get_serial_sequence(quote_ident(c.relname), a.attname) IS NOT NULL";

// The tables in an order where each comes after those it refers to, so the
// foreign keys (which the copy keeps checking) hold at each insert. A table
// referring to itself (a reversal names the voucher it reverses) is fine:
// a COPY checks its foreign keys once its last row is in.
Result<std::vector<std::string>> insertion_order(Connection& server, const std::vector<std::string>& tables) {
  auto keys = server.query(kForeignKeys);
  if (!keys) return refused(keys.error());
  std::map<std::string, std::set<std::string>> needs;
  for (const auto& table : tables) needs[table];
  for (int row = 0; row < keys->rows(); ++row) {
    const std::string from(keys->text(row, 0)), to(keys->text(row, 1));
    if (from != to) needs[from].insert(to);
  }
  std::vector<std::string> order;
  while (!needs.empty()) {
    auto ready = std::find_if(needs.begin(), needs.end(), [](const auto& entry) { return entry.second.empty(); });
    if (ready == needs.end()) return refused("Les tables du serveur se désignent en cercle : la copie ne sait pas dans quel ordre les remplir.");
    const std::string table = ready->first;
    order.push_back(table);
    needs.erase(ready);
    for (auto& [other, wanted] : needs) wanted.erase(table);
  }
  return order;
}

// Appends `value` to a COPY text row with its escapes.
void append_escaped(std::string& row, std::string_view value) {
  for (char c : value) {
    switch (c) {
      case '\\': row += "\\\\"; break;
      case '\t': row += "\\t"; break;
      case '\n': row += "\\n"; break;
      case '\r': row += "\\r"; break;
      default: row += c;
    }
  }
}

// Appends the current row's `column` to a COPY text row. A REAL is written
// in an exact form, so the server reads back the same double.
// False for a value the copy cannot carry (a BLOB, a NUL byte in a text).
bool append_value(std::string& row, sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      row += "\\N";
      return true;
    case SQLITE_INTEGER:
      row += std::to_string(sqlite3_column_int64(statement, column));
      return true;
    case SQLITE_FLOAT: {
      // A whole amount as an integer ("4000000", where the shortest form is
      // "4e+06"), which an integer column reads too.
      const double value = sqlite3_column_double(statement, column);
      if (std::trunc(value) == value && std::fabs(value) < 9.0e18) {
        row += std::to_string(static_cast<std::int64_t>(value));
        return true;
      }
      char buffer[32];
      row.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
      return true;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const std::string_view value(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
      if (value.find('\0') != std::string_view::npos) return false;
      append_escaped(row, value);
      return true;
    }
    default:
      return false;
  }
}

// Sends every local row of `table` to the server's table in one COPY.
Result<void> copy_table(sqlite3* local, Connection& server, const std::string& table) {
  auto columns = server_column(server, kServerColumns, {table});
  if (!columns) return refused(columns.error());
  std::string names;
  for (const auto& column : *columns) names += (names.empty() ? "" : ", ") + identifier(column);
  auto select = Statement::prepare(local, "SELECT " + names + " FROM " + identifier(table));
  if (!select) {
    return refused("La table " + table + " n'a pas les mêmes colonnes dans la base locale et sur le serveur.");
  }
  const int count = static_cast<int>(columns->size());
  bool unreadable = false;
  auto copied = server.copy_in("COPY " + identifier(table) + " (" + names + ") FROM STDIN", [&](std::string& chunk) {
    while (chunk.size() < (1 << 16)) {
      auto row = select->step();
      if (!row) {
        unreadable = true;
        return Connection::CopyStep::abort;
      }
      if (!*row) return Connection::CopyStep::done;
      for (int column = 0; column < count; ++column) {
        if (column > 0) chunk += '\t';
        if (!append_value(chunk, select->get(), column)) {
          unreadable = true;
          return Connection::CopyStep::abort;
        }
      }
      chunk += '\n';
    }
    return Connection::CopyStep::more;
  });
  if (unreadable) return refused("La table " + table + " de la base locale contient une valeur illisible.");
  if (!copied) return refused(copied.error());
  return {};
}

// Refuses when the server holds books: a row in a table that is not seeded,
// or a row of a seeded table whose key the local file lacks (an account
// someone added on the server would otherwise vanish).
Result<void> check_server_empty(sqlite3* local, Connection& server, const std::vector<std::string>& tables) {
  for (const auto& table : tables) {
    if (kSeededTables.contains(table)) continue;
    auto rows = server.query("SELECT EXISTS (SELECT 1 FROM " + identifier(table) + ")");
    if (!rows) return refused(rows.error());
    if (rows->text(0, 0) == "t") {
      return refused("La base de données du serveur contient déjà des écritures ou des documents (table " + table +
                     ") : la copie ne se fait que vers une base vide.");
    }
  }
  for (const auto& table : kSeededTables) {
    auto key = server_column(server,
                             "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                             "AND a.attnum = i.indkey[0] WHERE i.indrelid = quote_ident($1)::regclass AND i.indisprimary",
                             {table});
    if (!key) return refused(key.error());
    if (key->size() != 1) return refused("La table " + table + " du serveur n'a pas la clé attendue.");
    auto on_server = server_column(server, "SELECT " + identifier(key->front()) + "::text FROM " + identifier(table));
    if (!on_server) return refused(on_server.error());
    auto here = local_column(local, "SELECT " + identifier(key->front()) + " FROM " + identifier(table));
    if (!here) return Error{here.error()};
    const std::set<std::string> local_keys(here->begin(), here->end());
    for (const auto& value : *on_server) {
      if (!local_keys.contains(value)) {
        return refused("La base de données du serveur contient déjà des données que la base locale n'a pas (" + table +
                       " " + value + ") : la copie ne se fait que vers une base vide.");
      }
    }
  }
  return {};
}

// The highest id SQLite's AUTOINCREMENT gave in `table` (ids of deleted rows
// included), or 0.
std::int64_t local_sequence(sqlite3* local, const std::string& table) {
  auto statement = Statement::prepare(local, "SELECT seq FROM sqlite_sequence WHERE name = ?1");
  if (!statement || !statement->bind_text(1, table)) return 0;
  auto row = statement->step();
  return row && *row ? sqlite3_column_int64(statement->get(), 0) : 0;
}

// Moves every identity past the copied ids, and past the ids the local file
// already gave away, so the server never hands out a number twice.
Result<void> advance_sequences(sqlite3* local, Connection& server) {
  auto sequences = server.query(kSequences);
  if (!sequences) return refused(sequences.error());
  for (int row = 0; row < sequences->rows(); ++row) {
    const std::string table(sequences->text(row, 0)), column(sequences->text(row, 1)), sequence(sequences->text(row, 2));
    auto highest = server.query("SELECT COALESCE(max(" + identifier(column) + "), 0)::bigint FROM " + identifier(table));
    if (!highest) return refused(highest.error());
    const std::int64_t last = std::max<std::int64_t>(std::stoll(std::string(highest->text(0, 0))), local_sequence(local, table));
    if (last == 0) continue;
    auto set = server.query("SELECT setval($1::regclass, $2::bigint)", {sequence, std::to_string(last)});
    if (!set) return refused(set.error());
  }
  return {};
}

// The tables both sides hold, or a refusal naming the difference.
Result<std::vector<std::string>> common_tables(sqlite3* local, Connection& server) {
  auto on_server = server_column(server, kServerTables);
  if (!on_server) return refused(on_server.error());
  auto here = local_column(local, std::string(kLocalTables));
  if (!here) return Error{here.error()};
  if (*here != *on_server) {
    std::string missing;
    for (const auto& table : *here) {
      if (std::find(on_server->begin(), on_server->end(), table) == on_server->end()) missing += " " + table;
    }
    for (const auto& table : *on_server) {
      if (std::find(here->begin(), here->end(), table) == here->end()) missing += " " + table;
    }
    return refused("La base locale et celle du serveur n'ont pas les mêmes tables (" + missing.substr(1) + ").");
  }
  return std::move(on_server).value();
}

Result<void> check_versions(sqlite3* local, Connection& server) {
  auto local_version = store::schema_version(local);
  if (!local_version) return local_unreadable();
  auto server_version = schema_version(server);
  if (!server_version) return refused(server_version.error());
  if (*local_version != *server_version) {
    return refused("La base locale (schéma " + std::to_string(*local_version) + ") et celle du serveur (schéma " +
                   std::to_string(*server_version) +
                   ") n'ont pas la même version : ouvrez les deux avec la même version de Tamarel.");
  }
  return {};
}

// One read transaction on the local file for the whole copy, so every table
// is read at the same moment even if another program writes the file
// meanwhile. Nothing when the caller already holds a transaction.
class LocalSnapshot {
 public:
  explicit LocalSnapshot(sqlite3* local) : local_(local) {
    if (sqlite3_get_autocommit(local_) != 0) began_ = sqlite3_exec(local_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LocalSnapshot() {
    if (began_) sqlite3_exec(local_, "ROLLBACK", nullptr, nullptr, nullptr);  // it only read
  }
  LocalSnapshot(const LocalSnapshot&) = delete;
  LocalSnapshot& operator=(const LocalSnapshot&) = delete;

 private:
  sqlite3* local_;
  bool began_ = false;
};

}  // namespace

Result<void> copy_from_sqlite(sqlite3* local, Connection& server, const CopyProgress& progress) {
  if (!server.alive()) return refused(ServerError{"08006", "", "connection lost"});
  LocalSnapshot snapshot(local);
  auto transaction = Transaction::begin(server);
  if (!transaction) return refused(transaction.error());
  // Migrations take this lock too: none runs while the copy reads the schema.
  if (auto locked = server.query(kSchemaLock); !locked) return refused(locked.error());
  // The copy switches the tables' triggers off, which only their owner may.
  auto owner = may_change_schema(server);
  if (!owner) return refused(owner.error());
  if (!*owner) {
    return refused(
        "Seul le propriétaire des tables du serveur (son administrateur) peut y copier des données : "
        "indiquez son utilisateur et son mot de passe, pas ceux d'un poste de travail.");
  }
  if (auto same = check_versions(local, server); !same) return same;
  auto tables = common_tables(local, server);
  if (!tables) return Error{tables.error()};
  auto order = insertion_order(server, *tables);
  if (!order) return Error{order.error()};

  // The copy writes what the tables' triggers once derived (drafts of loose
  // lines, opening movements, stock quantities, daily balances) along with
  // the rows they derived it from, and validated vouchers as they stand,
  // which the guards refuse to insert. So the user triggers are off for the
  // copy: ALTER TABLE is transactional, the lock it takes keeps every other
  // session off the tables until the commit, and a rollback puts them back
  // on. The foreign keys are not user triggers and stay checked.
  for (const auto& table : *order) {
    if (auto off = server.exec("ALTER TABLE " + identifier(table) + " DISABLE TRIGGER USER"); !off) return refused(off.error());
  }
  // Checked under those locks: no workstation can add books between the
  // check and the copy.
  if (auto empty = check_server_empty(local, server, *tables); !empty) return empty;
  for (const auto& table : kSeededTables) {
    if (auto emptied = server.exec("DELETE FROM " + identifier(table)); !emptied) return refused(emptied.error());
  }
  for (const auto& table : *order) {
    if (progress) progress(table);
    if (auto copied = copy_table(local, server, table); !copied) return copied;
  }
  if (auto advanced = advance_sequences(local, server); !advanced) return advanced;
  for (const auto& table : *order) {
    if (auto on = server.exec("ALTER TABLE " + identifier(table) + " ENABLE TRIGGER USER"); !on) return refused(on.error());
    // What the change triggers, off for the copy, would have said: the
    // other workstations' open pages read the lists again at the commit.
    if (auto told = server.query("SELECT pg_notify('tamarel_changements', $1)", {table}); !told) return refused(told.error());
  }
  if (auto committed = transaction->commit(); !committed) return refused(committed.error());
  return {};
}

}  // namespace store::postgres
