// A fresh schema on the test run's PostgreSQL server for one test, dropped
// with all it holds. The server comes from TAMAREL_TEST_PG (a libpq
// connection string; `make test` starts a throwaway cluster and sets it).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>

#include "store/postgres/connection.h"

namespace store_test {

// The server's connection string, or nullopt when no server was given.
inline std::optional<std::string> test_server() {
  const char* conninfo = std::getenv("TAMAREL_TEST_PG");
  if (conninfo == nullptr || *conninfo == '\0') return std::nullopt;
  return std::string(conninfo);
}

inline constexpr const char* kNoServer =
    "TAMAREL_TEST_PG is not set: no PostgreSQL server to test against (make test starts one; "
    "or run scripts/pg-test-cluster.sh start <dir> and export the line it prints)";

class PgSchema {
 public:
  // Creates the schema; a test that cannot reach the server fails.
  explicit PgSchema(const std::string& server) : server_(server) {
    static std::atomic<int> counter{0};
    name_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    auto admin = store::postgres::Connection::open(server_);
    if (!admin) {
      ADD_FAILURE() << "cannot reach the test server: " << admin.error().message;
      return;
    }
    auto created = admin->exec("DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_);
    if (!created) ADD_FAILURE() << created.error().message;
  }
  ~PgSchema() {
    if (auto admin = store::postgres::Connection::open(server_)) (void)admin->exec("DROP SCHEMA " + name_ + " CASCADE");
  }
  PgSchema(const PgSchema&) = delete;
  PgSchema& operator=(const PgSchema&) = delete;

  const std::string& name() const { return name_; }
  // A connection string whose unqualified tables are this schema's; its
  // sessions carry the schema's name as application_name.
  std::string conninfo() const {
    return server_ + " options='-csearch_path=" + name_ + "' application_name=" + name_;
  }

  // A plain connection into the schema (the "other tool" of the tests).
  store::postgres::Connection connect() const { return store::postgres::Connection::open(conninfo()).value(); }

 private:
  std::string server_;
  std::string name_;
};

}  // namespace store_test
