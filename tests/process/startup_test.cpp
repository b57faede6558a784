// The real executable's start-up and end: the two start-up failures with
// their reports and status 101, and the close request that ends the process
// with status 0.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "tests/process/child_process.h"
#include "tests/process/x_display.h"

namespace process_testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kDatabaseReport = "Erreur lors de l'initialisation de la base de données: ";
const std::string kStartupReport = "Erreur lors du démarrage de l'application: ";

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() : root_(make_temp_dir("tamarel-process")) {
    fs::create_directories(root_ / "work");
  }
  ~StartupTest() override { fs::remove_all(root_); }

  // A clean environment: its own home and data folders, nothing inherited.
  std::map<std::string, std::string> environment(const std::optional<std::string>& display) const {
    std::map<std::string, std::string> env = {
        {"PATH", "/usr/bin:/bin"},
        {"HOME", (root_ / "home").string()},
        {"XDG_DATA_HOME", (root_ / "data").string()},
        {"XDG_CACHE_HOME", (root_ / "cache").string()},
        {"XDG_RUNTIME_DIR", root_.string()},
    };
    if (display) env["DISPLAY"] = *display;
    return env;
  }

  fs::path workdir() const { return root_ / "work"; }

  fs::path root_;
};

std::set<std::string> tables_of(const fs::path& database) {
  sqlite3* db = nullptr;
  std::set<std::string> names;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "SELECT name FROM sqlite_master WHERE type = 'table'",
        [](void* out, int, char** values, char**) {
          static_cast<std::set<std::string>*>(out)->insert(values[0]);
          return 0;
        },
        &names, nullptr);
  }
  sqlite3_close(db);
  return names;
}

// The display named here does not exist: a start that got past the database
// would fail on it with the other report, so the database report alone also
// shows that no window was ever attempted.
TEST_F(StartupTest, DatabaseThatCannotBeCreatedEndsWithStatus101BeforeAnyWindow) {
  struct Setup {
    const char* name;
    bool remove_workdir;
    bool database_is_folder;
  };
  for (const Setup& setup : {Setup{"working directory removed", true, false},
                             Setup{"tamarel.db is a folder", false, true}}) {
    SCOPED_TRACE(setup.name);
    fs::create_directories(workdir());
    if (setup.database_is_folder) fs::create_directories(workdir() / "tamarel.db");
    Child child(TAMAREL_BINARY, {}, environment(":250"), workdir(), setup.remove_workdir);
    auto exit = child.wait(30s);
    ASSERT_TRUE(exit) << "still running";
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status, 101);
    const std::string report = child.stderr_text();
    EXPECT_EQ(report.rfind(kDatabaseReport, 0), 0u) << report;
    EXPECT_NE(report.find("unable to open database file"), std::string::npos) << report;
    EXPECT_EQ(report.find(kStartupReport), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(root_ / "data" / "com.tamarel"));
    fs::remove_all(workdir());
  }
}

TEST_F(StartupTest, NoDisplayEndsWithStatus101AfterTheDatabaseExists) {
  Child child(TAMAREL_BINARY, {}, environment(std::nullopt), workdir());
  auto exit = child.wait(30s);
  ASSERT_TRUE(exit) << "still running";
  EXPECT_TRUE(exit->exited);
  EXPECT_EQ(exit->status, 101);
  const std::string report = child.stderr_text();
  EXPECT_EQ(report.rfind(kStartupReport, 0), 0u) << report;
  EXPECT_NE(report.find("display"), std::string::npos) << report;
  const auto tables = tables_of(workdir() / "tamarel.db");
  for (const char* table : {"articles", "achats", "ecritures", "pieces", "comptes"}) {
    EXPECT_TRUE(tables.count(table)) << table;
  }
}

// A file written by a newer version: a French report, status 101, and the
// file left exactly as it was.
TEST_F(StartupTest, FileFromANewerVersionEndsWithStatus101AndIsNotTouched) {
  const fs::path database = workdir() / "tamarel.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE futur (x); PRAGMA user_version = 999;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  auto read_file = [&] {
    std::ifstream in(database, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = read_file();
  Child child(TAMAREL_BINARY, {}, environment(":250"), workdir());
  auto exit = child.wait(30s);
  ASSERT_TRUE(exit) << "still running";
  EXPECT_TRUE(exit->exited);
  EXPECT_EQ(exit->status, 101);
  const std::string report = child.stderr_text();
  EXPECT_EQ(report.rfind(kDatabaseReport + "ce fichier a été écrit par une version plus récente de Tamarel (schéma 999", 0),
            0u)
      << report;
  EXPECT_NE(report.find("il n'a pas été modifié"), std::string::npos) << report;
  EXPECT_EQ(read_file(), before);
  EXPECT_EQ(tables_of(database), (std::set<std::string>{"futur"}));
}

TEST_F(StartupTest, CloseRequestEndsTheProcessWithStatus0) {
  Xvfb x;
  Child child(TAMAREL_BINARY, {}, environment(x.display()), workdir());
  ASSERT_TRUE(wait_for_window(x.display(), "Tamarel", 60s)) << child.stderr_text();
  ASSERT_TRUE(request_close(x.display(), "Tamarel"));
  auto exit = child.wait(20s);
  ASSERT_TRUE(exit) << "the close request did not end the process";
  EXPECT_TRUE(exit->exited) << "ended by signal " << exit->status;
  EXPECT_EQ(exit->status, 0);
  EXPECT_TRUE(fs::exists(workdir() / "tamarel.db"));
}

// A damaged choice file: the local file, and the damage reported (the file
// left as it was). No display here, so the start ends after the database.
TEST_F(StartupTest, DamagedChoiceFileOpensTheLocalFileAndIsReported) {
  const fs::path choice = workdir() / "base-partagee.json";
  std::ofstream(choice) << "{\"version\": 1, \"engine\": ";
  Child child(TAMAREL_BINARY, {}, environment(std::nullopt), workdir());
  auto exit = child.wait(30s);
  ASSERT_TRUE(exit) << "still running";
  EXPECT_EQ(exit->status, 101);
  const std::string report = child.stderr_text();
  EXPECT_NE(report.find("base-partagee.json"), std::string::npos) << report;
  EXPECT_NE(report.find(kStartupReport), std::string::npos) << report;
  EXPECT_TRUE(tables_of(workdir() / "tamarel.db").count("pieces"));
  std::ifstream in(choice);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "{\"version\": 1, \"engine\": ");
}

// A choice file that is not a file at all (a pipe nobody writes, a link to
// a device that never ends): start-up goes on to the local file at once and
// reports the damage; the thing is left where it was.
TEST_F(StartupTest, ChoiceFileThatIsNotAFileOpensTheLocalFileAndIsReported) {
  const fs::path choice = workdir() / "base-partagee.json";
  for (const auto& make : {std::function<void()>([&] { ASSERT_EQ(mkfifo(choice.c_str(), 0600), 0); }),
                           std::function<void()>([&] { fs::create_symlink("/dev/zero", choice); })}) {
    fs::remove(choice);
    fs::remove(workdir() / "tamarel.db");
    make();
    Child child(TAMAREL_BINARY, {}, environment(std::nullopt), workdir());
    auto exit = child.wait(30s);
    ASSERT_TRUE(exit) << "start-up is held by the choice file";
    EXPECT_EQ(exit->status, 101);
    const std::string report = child.stderr_text();
    EXPECT_NE(report.find("base-partagee.json est endommagé"), std::string::npos) << report;
    EXPECT_NE(report.find(kStartupReport), std::string::npos) << report;
    EXPECT_TRUE(tables_of(workdir() / "tamarel.db").count("pieces"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(choice)));
  }
}

// No choice file: the local file, as always, and no choice file written.
// A shared server that cannot be reached: the question before any window;
// "Utiliser le fichier local" opens tamarel.db and stores that choice.
TEST_F(StartupTest, UnreachableSharedServerAnsweredLocalStartsOnTheLocalFile) {
  Xvfb x;
  {
    Child child(TAMAREL_BINARY, {}, environment(x.display()), workdir());
    ASSERT_TRUE(wait_for_window(x.display(), "Tamarel", 60s)) << child.stderr_text();
    EXPECT_FALSE(fs::exists(workdir() / "base-partagee.json"));
    ASSERT_TRUE(request_close(x.display(), "Tamarel"));
    ASSERT_TRUE(child.wait(20s));
  }
  fs::remove(workdir() / "tamarel.db");
  const fs::path choice = workdir() / "base-partagee.json";
  std::ofstream(choice) << R"({"version": 1, "engine": "postgresql", "host": "127.0.0.1", "port": 1,)"
                        << R"( "database": "tamarel", "user": "awa"})";
  Child child(TAMAREL_BINARY, {}, environment(x.display()), workdir());
  const std::string question = "Base de données partagée injoignable";
  ASSERT_TRUE(wait_for_window(x.display(), question, 60s)) << child.stderr_text();
  EXPECT_FALSE(fs::exists(workdir() / "tamarel.db"));
  ASSERT_TRUE(press_alt_key(x.display(), question, "u"));
  ASSERT_TRUE(wait_for_window(x.display(), "Tamarel", 60s)) << child.stderr_text();
  EXPECT_TRUE(fs::exists(workdir() / "tamarel.db"));
  std::ifstream in(choice);
  const std::string stored((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(stored.find("\"local\""), std::string::npos) << stored;
  EXPECT_EQ(stored.find("127.0.0.1"), std::string::npos) << stored;
  ASSERT_TRUE(request_close(x.display(), "Tamarel"));
  auto exit = child.wait(20s);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

}  // namespace
}  // namespace process_testing
