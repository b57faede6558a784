// A database of its own on the test run's PostgreSQL server (TAMAREL_TEST_PG,
// "host=<socket folder> user=tamarel dbname=postgres": a cluster on a Unix
// socket) and a local books file in a folder of its own, for the tests of
// the shared-database workflow and of its dialog. Skips when the run has no
// server.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "store/database.h"
#include "store/postgres/connection.h"

namespace store_test {

// The socket folder of TAMAREL_TEST_PG, or "" when it is not set.
inline std::string socket_folder() {
  const char* conninfo = std::getenv("TAMAREL_TEST_PG");
  if (conninfo == nullptr) return "";
  std::smatch match;
  const std::string text = conninfo;
  return std::regex_search(text, match, std::regex("host=(\\S+)")) ? match[1].str() : "";
}

class ServerDatabaseTest : public testing::Test {
 protected:
  // `prefix` names the database (<prefix>_<pid>_<n>) and its folder.
  explicit ServerDatabaseTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    if (socket_folder().empty()) GTEST_SKIP() << "TAMAREL_TEST_PG is not set";
    static std::atomic<int> counter{0};
    database_ = prefix_ + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    ASSERT_TRUE(admin().exec("CREATE DATABASE " + database_).ok());
    dir_ = std::filesystem::temp_directory_path() / ("tamarel-" + prefix_ + "-" + database_);
    std::filesystem::create_directories(dir_);
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    ASSERT_TRUE(connection.ok()) << connection.error();
    db_.emplace(std::move(*connection));
  }

  void TearDown() override {
    if (database_.empty()) return;
    db_.reset();
    (void)admin().exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    std::filesystem::remove_all(dir_);
  }

  // The server's maintenance database, as the cluster's owner.
  store::postgres::Connection admin() const {
    return store::postgres::Connection::open("host=" + socket_folder() + " user=tamarel dbname=postgres").value();
  }

  std::string prefix_;
  std::string database_;
  std::filesystem::path dir_;
  std::optional<store::DbConnection> db_;
};

}  // namespace store_test
