// "Copier mes données locales vers le serveur" on a real server: a local
// file filled through the domain commands arrives row for row, identities
// continue past it, and every refusal or failure midway leaves the server
// database as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "ledger/commands.h"
#include "pg_schema.h"
#include "store/postgres/copy_from_sqlite.h"
#include "store/postgres/migration.h"
#include "store/record_commands.h"
#include "store/sqlite/session.h"
#include "tests/on_file.h"
#include "tests/trade/trade_fixture.h"

namespace {

namespace pg = store::postgres;
using Rows = std::vector<std::vector<std::string>>;

// A value as both engines' text forms can be compared: a number with a
// fraction or an exponent in its shortest exact form.
std::string normalized(std::string value) {
  if (value.find_first_of(".e") == std::string::npos) return value;
  double number = 0;
  const auto read = std::from_chars(value.data(), value.data() + value.size(), number);
  if (read.ec != std::errc() || read.ptr != value.data() + value.size()) return value;
  if (std::trunc(number) == number && std::fabs(number) < 9.0e18) return std::to_string(static_cast<std::int64_t>(number));
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
}

class CopyToServer : public trade_test::TradeTest {
 protected:
  void SetUp() override {
    const auto server = store_test::test_server();
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    TradeTest::SetUp();
    schema_ = std::make_unique<store_test::PgSchema>(*server);
    server_ = std::make_unique<pg::Connection>(schema_->connect());
    auto migrated = pg::migrate(*server_);
    ASSERT_TRUE(migrated.ok()) << migrated.error();
  }

  Json ledger_ok(ledger::Answer (*command)(store::Session&, const Json&), const Json& args) {
    auto lock = db_->lock();
    store::sqlite::Session session(lock.get());
    auto answer = command(session, args);
    EXPECT_TRUE(answer.ok()) << args.dump() << ": " << answer.error();
    return answer.ok() ? Json::parse(answer->text) : Json();
  }

  static Json line(const std::string& compte, std::int64_t debit, std::int64_t credit) {
    return Json{{"compte", compte}, {"libelle", "Ligne"}, {"debit", debit}, {"credit", credit}};
  }

  // A month of books: articles with opening stock, a purchase received,
  // partly returned and paid, a sale validated and collected, a draft sale,
  // a stock count and an adjustment, vouchers validated, reversed and in
  // draft, a sub-account of the user's, plain purchases and loose lines,
  // a closed year, and texts and amounts that are easy to spoil.
  void fill() {
    const auto a = article("MAR-A", "Marchandise A", 10, 1234.56789);
    const auto b = article("MAR-B", "Tab\there, line\nbreak, \\ \"quoted\" l'été — ½", 0, 0.1);
    const Json bought = ok("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "Diallo"},
        {"reference", "F-001"}, {"taux_tva", 18}, {"lignes", Json::array({{{"article", a}, {"quantite", 300}, {"prix_unitaire", 10000}},
                                                                           {{"article", b}, {"quantite", 200}, {"prix_unitaire", 5000}}})}}}});
    const std::int64_t achat = bought["achat"]["id"];
    ok("recevoir_achat", {{"id", achat}});
    ok("retourner_achat", {{"id", achat}, {"date", "2025-01-08"}, {"lignes", Json::array({{{"article", b}, {"quantite", 20}}})}});
    ok("payer_achat", {{"id", achat}, {"moyen", "banque"}, {"date", "2025-01-15"}, {"montant", 1000000}});
    const Json sold = ok("add_vente", {{"vente", {{"date", "2025-01-10"}, {"client", "Kone"},
        {"lignes", Json::array({{{"article", a}, {"quantite", 200}, {"prix_unitaire", 22500}}})}}}});
    ok("valider_vente", {{"id", sold["vente"]["id"]}});
    ok("encaisser_vente", {{"id", sold["vente"]["id"]}, {"moyen", "caisse"}, {"date", "2025-01-20"}, {"montant", 500000}});
    ok("add_vente", {{"vente", {{"date", "2025-01-21"}, {"client", "Kone"},
        {"lignes", Json::array({{{"article", b}, {"quantite", 1}, {"prix_unitaire", 7}}})}}}});
    ok("enregistrer_inventaire", {{"date", "2025-01-31"},
        {"comptages", Json::array({{{"article", a}, {"quantite", 100}}, {{"article", b}, {"quantite", 170}}})}});
    ok("ajuster_stock", {{"article", a}, {"quantite", -2}, {"motif", "Perte"}, {"date", "2025-02-10"}});

    ledger_ok(ledger::add_compte, {{"compte", {{"numero", "521101"}, {"intitule", "Banque Atlantique"}}}});
    const auto piece = [&](std::int64_t amount, const std::string& compte) {
      return ledger_ok(ledger::add_piece, {{"piece", {{"date", "2025-02-03"}, {"journal", "BQ"}, {"libelle", "Frais"},
          {"reference", "R-1"}, {"lignes", Json::array({line("6011", amount, 0), line(compte, 0, amount)})}}}})["id"].get<std::int64_t>();
    };
    const auto validated = piece(2500, "521101");
    piece(999, "5211");  // stays a draft
    ledger_ok(ledger::valider_pieces, {{"ids", {validated}}});
    ledger_ok(ledger::contrepasser_piece, {{"id", validated}, {"date", "2025-02-04"}});

    ASSERT_TRUE(test_support::on_file(*db_, store::add_achat,
                                      store::Achat{std::nullopt, "2025-02-01", "Sow", "A-77", 1500.25, "En attente"})
                    .ok());
    ASSERT_TRUE(
        test_support::on_file(*db_, store::add_ecriture,
                              store::Ecriture{std::nullopt, "2025-02-02", "5711", "Ligne seule", 0.3, 0, "P-LIBRE"})
            .ok());
    raw().exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2023, '2024-01-15T10:00:00Z');"
               "INSERT INTO resultats_exercice (annee, resultat, piece_an) VALUES (2023, -125000, NULL)");
    raw().exec("INSERT INTO entreprise (id, raison_sociale, forme_juridique, premier_exercice, logo_type, logo) "
               "VALUES (1, 'Quincaillerie Ndiaye', 'SARL', 2025, 'image/png', 'iVBORw0KGgo=')");
  }

  // Every table of the server's schema: its rows, each as text, sorted.
  std::map<std::string, Rows> server_tables() {
    std::map<std::string, Rows> tables;
    auto names = server_->query("SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                                "AND relkind = 'r' AND relname <> 'tamarel_schema'");
    EXPECT_TRUE(names.ok());
    for (int t = 0; names.ok() && t < names->rows(); ++t) {
      const std::string table(names->text(t, 0));
      auto result = server_->query("SELECT * FROM " + table);
      EXPECT_TRUE(result.ok()) << table;
      Rows& rows = tables[table];
      for (int r = 0; result.ok() && r < result->rows(); ++r) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < result->columns(); ++c) {
          row.push_back(result->is_null(r, c) ? "NULL" : normalized(std::string(result->text(r, c))));
        }
      }
      std::sort(rows.begin(), rows.end());
    }
    return tables;
  }

  // The same table of the local file, its columns in the server's order.
  Rows local_rows(const std::string& table) {
    auto columns = server_->query("SELECT attname FROM pg_attribute WHERE attrelid = $1::regclass AND attnum > 0 "
                                  "AND NOT attisdropped ORDER BY attnum", {table});
    std::string list;
    for (int c = 0; columns.ok() && c < columns->rows(); ++c) list += (c ? ", " : "") + std::string(columns->text(c, 0));
    Rows rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_->lock().get(), ("SELECT " + list + " FROM " + table).c_str(), -1, &statement, nullptr),
              SQLITE_OK) << table;
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
      auto& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        switch (sqlite3_column_type(statement, c)) {
          case SQLITE_NULL: row.push_back("NULL"); break;
          case SQLITE_INTEGER: row.push_back(std::to_string(sqlite3_column_int64(statement, c))); break;
          case SQLITE_FLOAT: {
            char buffer[32];
            row.push_back(normalized(std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(statement, c)).ptr)));
            break;
          }
          default: row.push_back(normalized(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
        }
      }
    }
    sqlite3_finalize(statement);
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  Result<void> copy(const pg::CopyProgress& progress = {}) {
    auto lock = db_->lock();
    return pg::copy_from_sqlite(lock.get(), *server_, progress);
  }

  std::string server_value(const std::string& sql) {
    auto result = server_->query(sql);
    return result.ok() ? std::string(result->text(0, 0)) : "error " + result.error().sqlstate;
  }

  // True when every user trigger of the schema is on.
  bool triggers_on() {
    return server_value("SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                        "WHERE c.relnamespace = current_schema()::regnamespace AND NOT t.tgisinternal "
                        "AND t.tgenabled <> 'O'") == "0";
  }

  std::unique_ptr<store_test::PgSchema> schema_;
  std::unique_ptr<pg::Connection> server_;
};

TEST_F(CopyToServer, EveryTableArrivesRowForRow) {
  fill();
  // Each table the migrations make must hold rows here, so a table a later
  // step adds is copied and compared, not passed over on an empty fixture.
  const auto before = server_tables();
  for (const auto& [table, rows] : before) {
    EXPECT_FALSE(local_rows(table).empty()) << "fill() leaves the table " << table << " empty: give it a row";
  }

  auto listening = schema_->connect();
  ASSERT_TRUE(listening.exec("LISTEN tamarel_changements").ok());
  auto copied = copy();
  ASSERT_TRUE(copied.ok()) << copied.error();
  const auto after = server_tables();
  // The other workstations hear of every table, though the copy wrote with
  // the change triggers off. (Other tests on the server may add names.)
  ASSERT_TRUE(listening.exec("SELECT 1").ok());
  std::set<std::string> told;
  while (PGnotify* notify = PQnotifies(listening.get())) {
    told.insert(notify->extra);
    PQfreemem(notify);
  }
  for (const auto& [table, rows] : after) EXPECT_TRUE(told.contains(table)) << table;
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [table, rows] : after) EXPECT_EQ(rows, local_rows(table)) << table;

  // The validated voucher kept its hash and validation time, and the guards
  // are back on: it stays final on the server.
  EXPECT_EQ(server_value("SELECT count(*) FROM pieces WHERE etat = 'validee' AND hash IS NOT NULL"),
            raw().value("SELECT count(*) FROM pieces WHERE etat = 'validee' AND hash IS NOT NULL"));
  EXPECT_TRUE(triggers_on());
  EXPECT_EQ(server_value("UPDATE pieces SET libelle = 'x' WHERE etat = 'validee'"), "error P0001");
}

TEST_F(CopyToServer, TheNextAddOnTheServerGetsAFreshId) {
  fill();
  raw().exec("DELETE FROM achats WHERE reference = 'A-77'");  // its id was given once: never again
  const std::string last_achat = raw().value("SELECT seq FROM sqlite_sequence WHERE name = 'achats'");
  ASSERT_TRUE(copy().ok());

  // Every identity continues past its table's ids.
  auto sequences = server_->query(
      "SELECT c.relname, a.attname, pg_get_serial_sequence(c.relname, a.attname) FROM pg_class c "
      "JOIN pg_attribute a ON a.attrelid = c.oid WHERE c.relnamespace = current_schema()::regnamespace "
      "AND a.attnum > 0 AND pg_get_serial_sequence(c.relname, a.attname) IS NOT NULL");
  ASSERT_TRUE(sequences.ok());
  ASSERT_GT(sequences->rows(), 5);
  for (int row = 0; row < sequences->rows(); ++row) {
    const std::string table(sequences->text(row, 0)), column(sequences->text(row, 1)), sequence(sequences->text(row, 2));
    EXPECT_EQ(server_value("SELECT nextval('" + sequence + "') > (SELECT COALESCE(max(" + column + "), 0) FROM " + table + ")"),
              "t") << table;
  }
  EXPECT_EQ(server_value("INSERT INTO achats (date, fournisseur, reference, montant, statut) "
                         "VALUES ('2025-03-01', 'Ba', 'A-78', 10, 'En attente') RETURNING id > " + last_achat),
            "t");
  EXPECT_EQ(server_value("INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                         "VALUES ('NEUF', 'Neuf', 0, 0, 1, 'x') RETURNING id::text"),
            std::to_string(std::stoll(raw().value("SELECT max(id) FROM articles")) + 2));  // +1 went to nextval above
}

TEST_F(CopyToServer, ASecondCopyIsRefusedAndChangesNothing) {
  fill();
  ASSERT_TRUE(copy().ok());
  raw().exec("UPDATE articles SET nom = 'Changé'");
  const auto before = server_tables();
  auto again = copy();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(),
            "La base de données du serveur contient déjà des écritures ou des documents (table achat_lignes) : la copie ne "
            "se fait que vers une base vide. Rien n'a été copié.");
  EXPECT_EQ(server_tables(), before);
  EXPECT_TRUE(triggers_on());
}

TEST_F(CopyToServer, OfTwoCopiesAtOnceOneWinsWhole) {
  fill();
  // Two workstations copy the same file into one empty database at once,
  // each through its own connections.
  auto second_server = schema_->connect();
  sqlite3* second_local = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &second_local), SQLITE_OK);
  std::optional<Result<void>> second;
  std::thread other([&] { second = pg::copy_from_sqlite(second_local, second_server); });
  auto first = copy();
  other.join();
  sqlite3_close(second_local);

  ASSERT_TRUE(second);
  EXPECT_NE(first.ok(), second->ok());
  const std::string refusal = first.ok() ? second->error() : first.error();
  EXPECT_TRUE(refusal.starts_with("La base de données du serveur contient déjà")) << refusal;
  for (const auto& [table, rows] : server_tables()) EXPECT_EQ(rows, local_rows(table)) << table;
}

TEST_F(CopyToServer, AnAccountAddedOnTheServerIsNotOverwritten) {
  fill();
  ASSERT_EQ(server_value("INSERT INTO comptes (numero, intitule, classe) VALUES ('571999', 'Caisse du siège', 5) RETURNING 1"), "1");
  const auto before = server_tables();
  auto copied = copy();
  ASSERT_FALSE(copied.ok());
  EXPECT_NE(copied.error().find("(comptes 571999)"), std::string::npos) << copied.error();
  EXPECT_EQ(server_tables(), before);
}

TEST_F(CopyToServer, AServerOfAnotherVersionIsRefused) {
  fill();
  auto other = std::make_unique<store_test::PgSchema>(*store_test::test_server());
  auto older = other->connect();
  ASSERT_TRUE(pg::migrate(older, pg::migrations().first(pg::migrations().size() - 1)).ok());
  auto lock = db_->lock();
  auto copied = pg::copy_from_sqlite(lock.get(), older);
  ASSERT_FALSE(copied.ok());
  EXPECT_NE(copied.error().find("n'ont pas la même version"), std::string::npos) << copied.error();
  EXPECT_EQ(std::string(older.query("SELECT count(*) FROM pieces")->text(0, 0)), "0");
}

TEST_F(CopyToServer, AnUnreachableServerIsRefused) {
  fill();
  auto killer = schema_->connect();
  ASSERT_TRUE(killer.query("SELECT pg_terminate_backend($1::integer)", {std::to_string(PQbackendPID(server_->get()))}).ok());
  auto copied = copy();
  ASSERT_FALSE(copied.ok());
  // The server said why it closed the session (57P01) before it went.
  EXPECT_EQ(copied.error(), "Le serveur de base de données s'arrête ou a interrompu l'opération. Rien n'a été copié.");
}

// A failure after some tables went in: the server database is as before.
struct Midway {
  const char* name;
  // False: a late table holds a text that is not UTF-8, which SQLite keeps
  // and the server refuses. True: the copy's connection is killed from
  // another when the copy reaches its third table.
  bool kill_connection;
  friend void PrintTo(const Midway& midway, std::ostream* out) { *out << midway.name; }
};

class CopyFailingMidway : public CopyToServer, public ::testing::WithParamInterface<Midway> {};

TEST_P(CopyFailingMidway, LeavesTheServerAsItWas) {
  fill();
  if (!GetParam().kill_connection) {
    raw().exec("UPDATE reglements SET date = CAST(X'C328' AS TEXT) WHERE id = (SELECT max(id) FROM reglements)");
  }
  const auto before = server_tables();
  auto watcher = schema_->connect();
  std::vector<std::string> reached;
  auto copied = copy([&](std::string_view table) {
    reached.emplace_back(table);
    if (GetParam().kill_connection && reached.size() == 3) {
      (void)watcher.query("SELECT pg_terminate_backend($1::integer)", {std::to_string(PQbackendPID(server_->get()))});
    }
  });
  ASSERT_FALSE(copied.ok());
  EXPECT_GE(reached.size(), 3u);
  EXPECT_TRUE(copied.error().ends_with("Rien n'a été copié.")) << copied.error();
  if (GetParam().kill_connection) {
    EXPECT_EQ(copied.error(), "La connexion au serveur de base de données a été perdue. Rien n'a été copié.");
    ASSERT_TRUE(server_->reopen().ok());
  } else {
    EXPECT_EQ(copied.error(), "Un texte contient un caractère que la base de données ne peut pas enregistrer. Rien n'a été copié.");
  }
  EXPECT_EQ(server_tables(), before);
  EXPECT_TRUE(triggers_on());
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyFailingMidway,
                         ::testing::Values(Midway{"RowRefused", false}, Midway{"ConnectionKilled", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
