// The PostgreSQL engine's own parts on a real server: the schema and its
// numbered steps, the sentences that replace the server's texts, and
// several connections writing at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pg_schema.h"
#include "raw_db.h"
#include "store/database.h"
#include "store/postgres/error_sentence.h"
#include "store/postgres/migration.h"
#include "store/postgres/session.h"
#include "store/postgres/transaction.h"
#include "temp_dir.h"

namespace {

using store::Migration;
using store_test::PgSchema;
namespace pg = store::postgres;

// Each test gets its own new schema on the test server, dropped when the fixture is destroyed;
// without a server every test is skipped.
class Postgres : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto server = store_test::test_server();
    // GTEST_SKIP in SetUp also skips the test body, so schema_ is never used while null.
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    server_ = *server;
    schema_ = std::make_unique<PgSchema>(server_);
  }

  // One value of a query run on a plain connection into the schema.
  std::string value(const std::string& sql) {
    // A new connection for each call sees only what was committed, as another program would.
    auto connection = schema_->connect();
    auto result = connection.query(sql);
    // A failed query gives "error " and its SQLSTATE, so a test can compare the outcome as one
    // string.
    if (!result) return "error " + result.error().sqlstate;
    return std::string(result->text(0, 0));
  }

  std::string server_;
  std::unique_ptr<PgSchema> schema_;
};

// Step 2 also inserts into the table step 1 creates, so running the steps out of order or twice
// shows in the rows of un.
constexpr Migration kSteps[] = {
    {1, "0001_one", "CREATE TABLE un (x integer); INSERT INTO un VALUES (1)"},
    {2, "0002_two", "CREATE TABLE deux (x integer); INSERT INTO un VALUES (2)"},
};

// With no steps, migrate makes the base tables and records version 0. With kSteps it reaches 2,
// and a second run adds no rows to un. tamarel_schema stays one row, updated rather than appended.
TEST_F(Postgres, StepsRunOnceInOrderAndTheVersionIsKeptInATable) {
  auto connection = schema_->connect();
  ASSERT_TRUE(pg::migrate(connection, {}).ok());
  EXPECT_EQ(pg::schema_version(connection).value(), 0);
  EXPECT_EQ(value("SELECT count(*) FROM articles"), "0");

  ASSERT_TRUE(pg::migrate(connection, kSteps).ok());
  EXPECT_EQ(pg::schema_version(connection).value(), 2);
  ASSERT_TRUE(pg::migrate(connection, kSteps).ok());  // opening again runs nothing
  EXPECT_EQ(value("SELECT string_agg(x::text, ',' ORDER BY x) FROM un"), "1,2");
  EXPECT_EQ(value("SELECT count(*) FROM tamarel_schema"), "1");
}

// Two programs starting at once on an empty database: the tables are
// made once and each step runs once.
TEST_F(Postgres, TwoProgramsStartingAtOnceRunEachStepOnce) {
  // Four threads, each with its own connection, migrate the same empty schema at once; each writes
  // only its own slot of errors, and "" means success.
  std::vector<std::thread> programs;
  std::vector<std::string> errors(4);
  for (std::size_t i = 0; i < errors.size(); ++i) {
    programs.emplace_back([&, i] {
      auto connection = pg::Connection::open(schema_->conninfo());
      if (!connection) { errors[i] = connection.error().message; return; }
      if (auto migrated = pg::migrate(*connection, kSteps); !migrated) errors[i] = migrated.error();
    });
  }
  for (auto& program : programs) program.join();
  for (const auto& error : errors) EXPECT_EQ(error, "");
  // "1,2" and version 2 show each step ran once in spite of four migrators.
  EXPECT_EQ(value("SELECT string_agg(x::text, ',' ORDER BY x) FROM un"), "1,2");
  EXPECT_EQ(value("SELECT version FROM tamarel_schema"), "2");
}

// The second step fails at its third statement, after it has created deux and inserted 2. The
// error is the step's name, " : ", and the sentence for a missing table, as in the sentence cases
// below.
TEST_F(Postgres, AFailingStepIsUndoneWholeAndNamedInFrench) {
  const Migration steps[] = {
      kSteps[0],
      {2, "0002_two", "CREATE TABLE deux (x integer); INSERT INTO un VALUES (2); INSERT INTO absente VALUES (1)"},
  };
  auto connection = schema_->connect();
  auto migrated = pg::migrate(connection, steps);
  ASSERT_FALSE(migrated.ok());
  EXPECT_EQ(migrated.error(),
            "0002_two : La base de données n'a pas la structure que cette version de Tamarel attend.");
  // Version 1, no table deux and only the row 1 show the whole failed step was undone, while step
  // 1 stayed.
  EXPECT_EQ(value("SELECT version FROM tamarel_schema"), "1");
  // to_regclass gives NULL when no relation of that name is found on the search path, here the
  // test's schema.
  EXPECT_EQ(value("SELECT to_regclass('deux') IS NULL"), "t");
  EXPECT_EQ(value("SELECT string_agg(x::text, ',') FROM un"), "1");
}

// A recorded version 3 is above kSteps' highest, 2. The refusal comes before anything is created,
// so neither the base tables nor the steps' tables appear.
TEST_F(Postgres, ADatabaseFromANewerVersionIsRefusedUntouched) {
  auto connection = schema_->connect();
  ASSERT_TRUE(connection.exec("CREATE TABLE tamarel_schema (version integer NOT NULL); "
                              "INSERT INTO tamarel_schema VALUES (3)").ok());
  auto migrated = pg::migrate(connection, kSteps);
  ASSERT_FALSE(migrated.ok());
  EXPECT_EQ(migrated.error(),
            "cette base de données a été écrite par une version plus récente de Tamarel (schéma 3, cette version "
            "connaît le schéma 2) ; elle n'a pas été modifiée : ouvrez-la avec la version qui l'a écrite ou une plus "
            "récente.");
  EXPECT_EQ(value("SELECT to_regclass('articles') IS NULL"), "t");
  EXPECT_EQ(value("SELECT to_regclass('un') IS NULL"), "t");
}

// The steps written for PostgreSQL give the same data as SQLite's: the
// chart of accounts, row for row, and the journals.
TEST_F(Postgres, TheStepsGiveTheSameChartOfAccountsAsOnSqlite) {
  // Opening a session brings the schema to the latest version (checked at 622) before its rows are
  // compared with a new SQLite file.
  ASSERT_TRUE(pg::Session::open(schema_->conninfo()).ok());
  store_test::TempDir dir;
  ASSERT_TRUE(store::open_database(dir.file("tamarel.db")).ok());
  store_test::RawDb sqlite(dir.file("tamarel.db"));
  auto postgres = schema_->connect();
  // The same query runs on both engines, since both concatenate with ||, and the two lists of
  // first columns must match row for row.
  for (const char* sql : {"SELECT numero || '|' || intitule || '|' || classe FROM comptes ORDER BY numero",
                          "SELECT code || '|' || intitule FROM journaux ORDER BY code"}) {
    auto rows = postgres.query(sql);
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    std::vector<std::string> on_postgres;
    for (int row = 0; row < rows->rows(); ++row) on_postgres.emplace_back(rows->text(row, 0));
    EXPECT_EQ(on_postgres, sqlite.column(sql)) << sql;
  }
  EXPECT_EQ(pg::schema_version(postgres).value(), store::latest_schema_version());
  // The checks on account numbers hold as on SQLite.
  for (const char* numero : {"0601", "60A", "", "1234567890123"}) {
    auto refused = postgres.query("INSERT INTO comptes VALUES ($1::text, 'x', 0)", {numero});
    EXPECT_FALSE(refused.ok()) << numero;
  }
}

// A database made before the steps (the three tables only, version 0)
// keeps its rows: the lines become drafts, the articles' quantities
// opening movements, as on SQLite.
TEST_F(Postgres, ADatabaseOfTheFirstVersionKeepsItsRowsThroughEveryStep) {
  // Migrating with no steps leaves just the first version's tables at version 0, as an old
  // database would be.
  auto connection = schema_->connect();
  ASSERT_TRUE(pg::migrate(connection, {}).ok());
  ASSERT_TRUE(connection.exec(
      "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
      "VALUES ('A-1', 'Vis', 10, 2, 1500.5, 'Quincaillerie'), ('A-2', 'Clou', 0, 1, 5, 'Q');"
      "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES "
      "('2024-01-15', '601', 'Achat', 125.5, 0, 'F-12'), ('2024-01-15', '401', 'Achat', 0, 125.5, 'F-12'),"
      "('2024-01-16', '521', 'Dépôt', 1000, 0, 'B-1')").ok());
  // The real steps run here; the two F-12 lines become one draft and B-1 another.
  ASSERT_TRUE(pg::migrate(connection).ok());
  EXPECT_EQ(pg::schema_version(connection).value(), store::latest_schema_version());
  auto drafts = connection.query("SELECT string_agg(cle || ' ' || date || ' ' || journal || ' ' || etat, ', ' "
                                 "ORDER BY id) FROM pieces");
  EXPECT_EQ(drafts->text(0, 0), "F-12 2024-01-15 OD brouillard, B-1 2024-01-16 OD brouillard");
  auto openings = connection.query("SELECT string_agg(document || ' ' || quantite || ' ' || cout_unitaire, ', ') "
                                   "FROM mouvements");
  // Only A-1 gets an opening movement; A-2 with quantity 0 gets none, and the price 1500.5 reads
  // back as 1501.
  EXPECT_EQ(openings->text(0, 0), "A-1 10 1501");
  EXPECT_EQ(value("SELECT quantite FROM articles WHERE code = 'A-1'"), "10");
}

TEST_F(Postgres, ATransactionNotCommittedIsRolledBack) {
  auto connection = schema_->connect();
  ASSERT_TRUE(connection.exec("CREATE TABLE t (x integer)").ok());
  {
    // The transaction works on the connection it was begun on, so the insert goes through that
    // connection. Leaving the block without commit rolls it back.
    auto transaction = pg::Transaction::begin(connection);
    ASSERT_TRUE(transaction.ok());
    ASSERT_TRUE(connection.query("INSERT INTO t VALUES ($1::integer)", {"1"}).ok());
  }
  {
    auto transaction = pg::Transaction::begin(connection);
    ASSERT_TRUE(connection.query("INSERT INTO t VALUES ($1::integer)", {"2"}).ok());
    // Only this committed insert remains, so the table reads "2".
    ASSERT_TRUE(transaction->commit().ok());
  }
  EXPECT_EQ(value("SELECT string_agg(x::text, ',') FROM t"), "2");
}

// Parameters travel apart from the statement: a quote or a statement in a
// value is a value; NULL is NULL.
TEST_F(Postgres, ParametersAreValuesNeverSql) {
  auto connection = schema_->connect();
  // std::nullopt is sent as SQL NULL. The text that looks like SQL comes back as one unchanged
  // value; PostgreSQL shows a true boolean as "t".
  auto result = connection.query("SELECT $1::text, $2::text IS NULL", {"x'); DROP SCHEMA public; --", std::nullopt});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->text(0, 0), "x'); DROP SCHEMA public; --");
  EXPECT_EQ(result->text(0, 1), "t");
}

// The server's own words never reach a person: each failure below has a
// French sentence, and none shows the server's message.
TEST_F(Postgres, FailuresBecomeFrenchSentencesKeepingTheirSqlstate) {
  auto connection = schema_->connect();
  // The row (1, 1) is there first, so inserting it again breaks the primary key.
  ASSERT_TRUE(connection.exec("CREATE TABLE t (x integer PRIMARY KEY, y integer CHECK (y > 0)); "
                              "INSERT INTO t VALUES (1, 1)").ok());
  struct Case {
    const char* sql;
    const char* sqlstate;
    const char* sentence;
  };
  // Unique key, CHECK constraint, integer overflow and missing table each map by SQLSTATE to a
  // fixed sentence. For P0001 the sentence is the raised message itself.
  const Case cases[] = {
      {"INSERT INTO t VALUES (1, 1)", "23505", "Cette valeur existe déjà dans la base de données."},
      {"INSERT INTO t VALUES (2, 0)", "23514", "La base de données a refusé cette valeur."},
      {"SELECT 2147483647 + 1", "22003", "Une valeur est hors des limites que la base de données accepte."},
      {"SELECT * FROM absente", "42P01", "La base de données n'a pas la structure que cette version de Tamarel attend."},
      {"DO $$ BEGIN RAISE EXCEPTION 'Cet exercice est clôturé.'; END $$", "P0001", "Cet exercice est clôturé."},
  };
  for (const Case& c : cases) {
    auto result = connection.query(c.sql);
    ASSERT_FALSE(result.ok()) << c.sql;
    EXPECT_EQ(result.error().sqlstate, c.sqlstate) << c.sql;
    EXPECT_EQ(pg::french_sentence(result.error()), c.sentence) << c.sql;
  }
  // After a failure the connection serves the next statement.
  EXPECT_TRUE(connection.query("SELECT 1").ok());

  // A missing socket folder, a missing database and an unparseable string all give the one same
  // sentence.
  for (const std::string& conninfo : {std::string("host=/nonexistent-tamarel-socket user=tamarel dbname=postgres"),
                                      server_ + " dbname=absente_tamarel", std::string("not a connection string")}) {
    // Session::open reports its failure as the sentence itself, not as the server's error.
    auto refused = pg::Session::open(conninfo);
    ASSERT_FALSE(refused.ok()) << conninfo;
    EXPECT_EQ(refused.error(),
              "Le serveur de base de données est injoignable ou a refusé la connexion : vérifiez l'adresse, le port, "
              "la base, l'utilisateur et le mot de passe.")
        << conninfo;
  }
}

}  // namespace
