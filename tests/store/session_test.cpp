// The session the domains write through, on both engines: parameters of
// every kind, rows read by column, transactions nesting as savepoints, and
// failures in each engine's words.
#include "store/session.h"

#include <gtest/gtest.h>

#include <memory>

#include "pg_schema.h"
#include "store/database.h"
#include "store/postgres/session.h"
#include "store/sqlite/session.h"
#include "temp_dir.h"

namespace {

// The two engines each SessionTest case runs on.
enum class Engine { sqlite, postgres };

// Prints the parameter by engine name in failure messages.
void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::sqlite ? "SQLite" : "PostgreSQL"); }

std::string engine_name(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::sqlite ? "SQLite" : "PostgreSQL";
}

// Each case gets one session, on a new SQLite file or on the test server's schema. Table t (i
// bigint, r double precision, s text) is created through that session.
class SessionTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::sqlite) {
      auto connection = store::open_database(dir_.file("tamarel.db"));
      ASSERT_TRUE(connection.ok()) << connection.error();
      // The session is given sqlite_.get(), so sqlite_ must outlive session_. session_ is declared
      // last and so is destroyed first.
      sqlite_ = std::move(connection).value();
      session_ = std::make_unique<store::sqlite::Session>(sqlite_.get());
    } else {
      const auto server = store_test::test_server();
      // Without a server the PostgreSQL cases are skipped before table t is created.
      if (!server) GTEST_SKIP() << store_test::kNoServer;
      schema_ = std::make_unique<store_test::PgSchema>(*server);
      auto opened = store::postgres::Session::open(schema_->conninfo());
      ASSERT_TRUE(opened.ok()) << opened.error();
      session_ = std::move(opened).value();
    }
    ASSERT_TRUE(session_->exec("CREATE TABLE t (i bigint, r double precision, s text)").ok());
  }

  // The rows of `sql` as "i|r|s" texts, NULL as "-".
  std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    auto result = session_->query(sql);
    EXPECT_TRUE(result.ok()) << result.error();
    if (!result) return out;
    while ((*result)->next().value()) {
      std::string line;
      for (int c = 0; c < 3; ++c) {
        store::Rows& r = **result;
        if (c > 0) line += "|";
        switch (r.kind(c)) {
          case store::Kind::null: line += "-"; break;
          case store::Kind::integer: line += "i" + std::to_string(r.int64(c)); break;
          case store::Kind::real: line += "r" + std::to_string(r.real(c)); break;
          default: line += "t" + std::string(r.text(c));
        }
      }
      out.push_back(line);
    }
    return out;
  }

  store_test::TempDir dir_;
  store::Connection sqlite_;
  std::unique_ptr<store_test::PgSchema> schema_;
  std::unique_ptr<store::Session> session_;
};

// −9007199254740993 is −(2^53 + 1), which no double can hold, so it comes back exact only if kept
// as an integer.
TEST_P(SessionTest, ParametersOfEveryKindComeBackAsStored) {
  store::Session& s = *session_;
  ASSERT_TRUE(s.exec("INSERT INTO t VALUES (?1, ?2, ?3)", {std::int64_t{-9007199254740993}, 0.1, "é?1'"}).ok());
  ASSERT_TRUE(s.exec("INSERT INTO t VALUES (?1, ?2, ?3)", {nullptr, nullptr, nullptr}).ok());
  // One text run with other types of parameters is prepared again, not mixed up.
  ASSERT_TRUE(s.exec("INSERT INTO t VALUES (?1, ?2, ?3)", {std::int64_t{7}, 1e300, ""}).ok());
  // A `?1` inside quotes is text, not a parameter.
  ASSERT_TRUE(s.exec("INSERT INTO t VALUES (?1, 2.5, 'a?1b')", {std::int64_t{8}}).ok());
  // NULLS LAST puts the all-NULL row after the three numbered rows on both engines.
  EXPECT_EQ(rows("SELECT i, r, s FROM t ORDER BY i NULLS LAST"),
            (std::vector<std::string>{"i-9007199254740993|r0.100000|té?1'", "i7|r" + std::to_string(1e300) + "|t",
                                      "i8|r2.500000|ta?1b", "-|-|-"}));
  auto exact = s.query("SELECT r FROM t WHERE i = ?1", {std::int64_t{-9007199254740993}});
  ASSERT_TRUE(exact.ok());
  ASSERT_TRUE((*exact)->next().value());
  EXPECT_EQ((*exact)->real(0), 0.1);  // the shortest exact form survives the trip
}

// Ending a scope without commit undoes that transaction. The first inner one takes its 2 with it,
// the committed one keeps its 3, and rows 1 and 3 remain.
TEST_P(SessionTest, ATransactionNestsAsASavepointAndUndoesOnlyItsOwnWork) {
  store::Session& s = *session_;
  {
    auto outer = store::Transaction::begin(s);
    ASSERT_TRUE(outer.ok()) << outer.error();
    ASSERT_TRUE(s.exec("INSERT INTO t (i) VALUES (1)").ok());
    {
      auto inner = store::Transaction::begin(s);
      ASSERT_TRUE(inner.ok()) << inner.error();
      ASSERT_TRUE(s.exec("INSERT INTO t (i) VALUES (2)").ok());
      // A failed statement inside the savepoint: its rollback keeps the
      // outer transaction usable on both engines.
      EXPECT_FALSE(s.exec("INSERT INTO missing VALUES (1)").ok());
    }  // no commit: undone
    {
      auto inner = store::Transaction::begin(s);
      ASSERT_TRUE(s.exec("INSERT INTO t (i) VALUES (3)").ok());
      ASSERT_TRUE(inner->commit().ok());
    }
    ASSERT_TRUE(outer->commit().ok());
  }
  EXPECT_EQ(rows("SELECT i, r, s FROM t ORDER BY i"), (std::vector<std::string>{"i1|-|-", "i3|-|-"}));
  {
    // Dropped without a commit, so the DELETE is undone and both rows remain.
    auto dropped = store::Transaction::begin(s);
    ASSERT_TRUE(s.exec("DELETE FROM t").ok());
  }
  EXPECT_EQ(rows("SELECT i, r, s FROM t ORDER BY i").size(), 2u);
}

TEST_P(SessionTest, AFailureIsTheEnginesTextOnSQLiteAndAFrenchSentenceOnPostgres) {
  auto failed = session_->query("SELECT x FROM missing");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), GetParam() == Engine::sqlite
                                ? "no such table: missing"
                                : "La base de données n'a pas la structure que cette version de Tamarel attend.");
  // On SQLite the result of this insert is not checked; only PostgreSQL must refuse the NUL.
  auto nul = session_->exec("INSERT INTO t (s) VALUES (?1)", {std::string_view("a\0b", 3)});
  if (GetParam() == Engine::postgres) {
    ASSERT_FALSE(nul.ok());
    EXPECT_EQ(nul.error(), "Un texte contient un caractère que la base de données ne peut pas enregistrer.");
  }
  EXPECT_EQ(session_->engine(), GetParam() == Engine::sqlite ? "sqlite" : "postgres");
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionTest, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

// ?1 and ?12 become $1 and $12. '?2', "?3" and the ?4 inside 'it''s ?4' stay, because the doubled
// quote keeps that literal open. A bare ? with no digits is left as it is.
TEST(DollarPlaceholders, QuestionMarksBecomeDollarsOutsideQuotesOnly) {
  EXPECT_EQ(store::postgres::dollar_placeholders("SELECT ?1, '?2', \"?3\", ?12 || 'it''s ?4' FROM t WHERE a = ?"),
            "SELECT $1, '?2', \"?3\", $12 || 'it''s ?4' FROM t WHERE a = ?");
}

}  // namespace
