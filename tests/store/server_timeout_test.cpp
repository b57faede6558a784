// A PostgreSQL session never waits for ever: every connection sets
// lock_timeout and statement_timeout; a statement the server gives up on
// fails with the French sentence and the timeout kind, and its transaction
// keeps nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "pg_schema.h"
#include "store/postgres/connection.h"
#include "store/postgres/error_sentence.h"
#include "store/postgres/session.h"

namespace {

namespace pg = store::postgres;

// The environment of one case of the table below.
const std::map<std::string, std::string>* g_environment = nullptr;
const char* fake_environment(const char* name) {
  const auto it = g_environment->find(name);
  return it == g_environment->end() ? nullptr : it->second.c_str();
}

TEST(SessionTimeouts, TheEnvironmentLowersOrRaisesThemOnlyWithAWholeNumberOfMilliseconds) {
  struct Case {
    std::map<std::string, std::string> environment;
    int lock_ms;
    int statement_ms;
  };
  const Case cases[] = {
      {{}, 10'000, 60'000},
      {{{"TAMAREL_PG_LOCK_TIMEOUT_MS", "1500"}}, 1500, 60'000},
      {{{"TAMAREL_PG_STATEMENT_TIMEOUT_MS", "300"}, {"TAMAREL_PG_LOCK_TIMEOUT_MS", "86400000"}}, 86'400'000, 300},
      // Anything else leaves the default: nothing reaches the SET unchecked.
      {{{"TAMAREL_PG_LOCK_TIMEOUT_MS", ""}}, 10'000, 60'000},
      {{{"TAMAREL_PG_LOCK_TIMEOUT_MS", "0"}}, 10'000, 60'000},
      {{{"TAMAREL_PG_LOCK_TIMEOUT_MS", "-5"}}, 10'000, 60'000},
      {{{"TAMAREL_PG_LOCK_TIMEOUT_MS", "2s"}}, 10'000, 60'000},
      {{{"TAMAREL_PG_LOCK_TIMEOUT_MS", "1; DROP TABLE pieces"}}, 10'000, 60'000},
      {{{"TAMAREL_PG_STATEMENT_TIMEOUT_MS", "86400001"}}, 10'000, 60'000},
      {{{"TAMAREL_PG_STATEMENT_TIMEOUT_MS", "99999999999999"}}, 10'000, 60'000},
  };
  for (const Case& c : cases) {
    g_environment = &c.environment;
    const pg::SessionTimeouts timeouts = pg::session_timeouts(&fake_environment);
    const std::string shown = c.environment.empty() ? "(none)" : c.environment.begin()->second;
    EXPECT_EQ(timeouts.lock_timeout_ms, c.lock_ms) << shown;
    EXPECT_EQ(timeouts.statement_timeout_ms, c.statement_ms) << shown;
  }
}

// Sets an environment variable for one test and restores it after.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ServerTimeout : public testing::Test {
 protected:
  void SetUp() override {
    const auto server = store_test::test_server();
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    schema_ = std::make_unique<store_test::PgSchema>(*server);
    other_ = std::make_unique<pg::Connection>(schema_->connect());
    ASSERT_TRUE(other_->exec("CREATE TABLE held (n integer)").ok());
  }

  std::unique_ptr<pg::Session> open_session() {
    auto opened = pg::Session::open(schema_->conninfo());
    EXPECT_TRUE(opened.ok()) << opened.error();
    return opened.ok() ? std::move(opened).value() : nullptr;
  }

  std::unique_ptr<store_test::PgSchema> schema_;
  std::unique_ptr<pg::Connection> other_;  // another workstation, or psql
};

TEST_F(ServerTimeout, EveryConnectionStartsWithBothTimeouts) {
  auto session = open_session();
  ASSERT_TRUE(session);
  auto shown = session->connection().query("SELECT current_setting('lock_timeout'), current_setting('statement_timeout')");
  ASSERT_TRUE(shown.ok()) << shown.error().message;
  EXPECT_EQ(shown->text(0, 0), "10s");
  EXPECT_EQ(shown->text(0, 1), "1min");
}

// A row another session keeps locked: the write waits lock_timeout, fails
// with the sentence and the timeout kind, and its transaction keeps nothing
// (not even the rows written before the wait). The session then works again.
TEST_F(ServerTimeout, AHeldLockEndsTheWriteWithTheSentenceAndKeepsNothing) {
  ScopedEnvironment lowered("TAMAREL_PG_LOCK_TIMEOUT_MS", "300");
  auto session = open_session();
  ASSERT_TRUE(session);
  ASSERT_TRUE(session->query("CREATE TABLE written (n integer)").ok());
  ASSERT_TRUE(other_->exec("BEGIN; LOCK TABLE held IN ACCESS EXCLUSIVE MODE").ok());

  const auto start = std::chrono::steady_clock::now();
  auto nested = session->begin();
  ASSERT_TRUE(nested.ok()) << nested.error();
  ASSERT_TRUE(session->query("INSERT INTO written VALUES (1)").ok());
  auto blocked = session->query("INSERT INTO held VALUES (1)");
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(blocked.ok());
  session->rollback(*nested);
  EXPECT_EQ(blocked.error(), std::string(pg::kServerTooSlow));
  EXPECT_EQ(blocked.failure().kind, ErrorKind::timeout);
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::seconds(5));

  ASSERT_TRUE(other_->exec("ROLLBACK").ok());
  auto counted = session->query("SELECT (SELECT count(*) FROM written) + (SELECT count(*) FROM held)");
  ASSERT_TRUE(counted.ok()) << counted.error();
  ASSERT_TRUE((*counted)->next().value());
  EXPECT_EQ((*counted)->int64(0), 0);
}

TEST_F(ServerTimeout, AStatementThatRunsTooLongEndsWithTheSentence) {
  ScopedEnvironment lowered("TAMAREL_PG_STATEMENT_TIMEOUT_MS", "200");
  auto session = open_session();
  ASSERT_TRUE(session);
  auto slow = session->query("SELECT pg_sleep(5)");
  ASSERT_FALSE(slow.ok());
  EXPECT_EQ(slow.error(), std::string(pg::kServerTooSlow));
  EXPECT_EQ(slow.failure().kind, ErrorKind::timeout);
  EXPECT_TRUE(session->query("SELECT 1").ok());
}

}  // namespace
