// The books on either engine, made fresh for each test: a database file in
// a temporary directory opened as the program opens it, or a fresh schema
// of the test run's PostgreSQL server (TAMAREL_TEST_PG). The page's
// commands run through one store::Session; a second plain connection plays
// another tool.
//
// BooksTest is the local file alone (for what only SQLite has: the file,
// its command-line tool, the copies); EngineTest is parameterised by the
// engine, for what both must do alike.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/json.h"
#include "ledger/commands.h"
#include "store/database.h"
#include "store/postgres/session.h"
#include "store/sqlite/session.h"
#include "tests/store/pg_schema.h"
#include "tests/store/raw_db.h"
#include "tests/store/temp_dir.h"

namespace ledger_test {

enum class Engine { sqlite, postgres };

inline void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::sqlite ? "SQLite" : "PostgreSQL"); }

inline std::string engine_name(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::sqlite ? "SQLite" : "PostgreSQL";
}

using Command = ledger::Answer (*)(store::Session&, const Json&);

class Books {
 protected:
  // Opens fresh books on `engine`; skips the test when PostgreSQL is asked
  // for and no server is at hand.
  void open(Engine engine) {
    engine_ = engine;
    if (engine == Engine::sqlite) {
      auto connection = store::open_database(path_);
      ASSERT_TRUE(connection.ok()) << connection.error();
      db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
      // The tests run on one thread: the session works on the connection
      // the lock guards, as the bridge's does while it holds the lock.
      session_ = std::make_unique<store::sqlite::Session>(db_->lock().get());
      return;
    }
    const auto server = store_test::test_server();
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    schema_ = std::make_unique<store_test::PgSchema>(*server);
    auto opened = store::postgres::Session::open(schema_->conninfo());
    ASSERT_TRUE(opened.ok()) << opened.error();
    session_ = std::move(opened).value();
  }

  bool postgres() const { return engine_ == Engine::postgres; }
  store::Session& session() { return *session_; }

  // The command's answer parsed, failing the test on a refusal.
  Json ok(Command command, const Json& args) {
    auto answer = command(*session_, args);
    if (!answer) {
      ADD_FAILURE() << answer.error();
      return Json();
    }
    return Json::parse(answer->text);
  }

  // The refusal text, failing the test when the command succeeds.
  std::string refused(Command command, const Json& args) {
    auto answer = command(*session_, args);
    if (answer) {
      ADD_FAILURE() << "accepted: " << answer->text;
      return "";
    }
    return answer.error();
  }

  static Json line(const std::string& compte, std::int64_t debit, std::int64_t credit, const std::string& libelle = "") {
    return Json{{"compte", compte}, {"libelle", libelle}, {"debit", debit}, {"credit", credit}};
  }

  // A balanced two-line voucher of `amount`.
  static Json piece(const std::string& date = "2025-01-05", const std::string& journal = "OD",
                    std::int64_t amount = 1000) {
    return Json{{"date", date},
                {"journal", journal},
                {"libelle", "Pièce de test"},
                {"reference", "REF-1"},
                {"lignes", Json::array({line("6011", amount, 0, "Achat"), line("4011", 0, amount, "Fournisseur")})}};
  }

  std::int64_t add(const Json& p) { return ok(ledger::add_piece, {{"piece", p}})["id"].get<std::int64_t>(); }
  Json validate(std::vector<std::int64_t> ids) { return ok(ledger::valider_pieces, {{"ids", ids}}); }

  // Another tool's connection: runs `sql` and answers its error text ("" on
  // success: the server's primary message on PostgreSQL, which is ours for
  // the guards' refusals), or reads the first value of the first row.
  std::string raw_error(const std::string& sql) {
    if (!postgres()) {
      sqlite3* db = nullptr;
      sqlite3_open(path_.c_str(), &db);
      char* message = nullptr;
      const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
      std::string text = rc == SQLITE_OK ? "" : (message != nullptr ? message : "?");
      sqlite3_free(message);
      sqlite3_close(db);
      return text;
    }
    auto done = schema_->connect().exec(sql);
    return done ? "" : (done.error().primary.empty() ? done.error().message : done.error().primary);
  }
  void raw_exec(const std::string& sql) { EXPECT_EQ(raw_error(sql), "") << sql; }
  std::string raw_value(const std::string& sql) {
    if (!postgres()) return raw().value(sql);
    auto result = schema_->connect().query(sql);
    if (!result || result->rows() == 0) return "";
    return std::string(result->text(0, 0));
  }
  std::vector<std::string> raw_column(const std::string& sql) {
    if (!postgres()) return raw().column(sql);
    std::vector<std::string> values;
    auto result = schema_->connect().query(sql);
    EXPECT_TRUE(result.ok()) << sql;
    for (int row = 0; result && row < result->rows(); ++row) values.emplace_back(result->text(row, 0));
    return values;
  }
  std::string count(const std::string& table) { return raw_value("SELECT count(*) FROM " + table); }

  // The local file's own plain connection (SQLite only).
  store_test::RawDb& raw() {
    if (!raw_) raw_ = std::make_unique<store_test::RawDb>(path_);
    return *raw_;
  }

  store_test::TempDir dir_;
  std::string path_ = dir_.file("tamarel.db");
  Engine engine_ = Engine::sqlite;
  std::unique_ptr<store::DbConnection> db_;  // SQLite only
  std::unique_ptr<store_test::PgSchema> schema_;
  std::unique_ptr<store::Session> session_;
  std::unique_ptr<store_test::RawDb> raw_;
};

// The local file alone.
class BooksTest : public ::testing::Test, public Books {
 protected:
  void SetUp() override { open(Engine::sqlite); }
};

// Both engines, one after the other.
class EngineTest : public ::testing::TestWithParam<Engine>, public Books {
 protected:
  void SetUp() override { open(GetParam()); }
};

}  // namespace ledger_test
