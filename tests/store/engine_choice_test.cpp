// The stored choice of database: the file's round trip, damaged files that
// fall back to the local file without losing anything, and the connection
// keywords reaching a real server whatever the names hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "pg_schema.h"
#include "store/engine_choice.h"
#include "temp_dir.h"

namespace {

using store::EngineChoice;

// Reads the whole file back as text so a test can search what was really stored, or check that a
// damaged file's bytes were left as written; a missing file gives "".
std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is destroyed at the end of this statement, so the text is flushed and
// closed before the caller reads the path; an existing file is truncated first.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The database and user names hold a double quote, an apostrophe and accented letters, and the
// port differs from 5432, so the round trip shows the file keeps such text and numbers exactly.
const EngineChoice kServer{EngineChoice::Engine::postgresql, "compta.local", 5433, "livres \"2025\"", "awa l'été",
                           EngineChoice::Tls::verified, ""};

// One write and read must give back an equal choice with no damage report. The file must be
// readable by its owner only, and it must hold nothing spelled "pass".
TEST(EngineChoice, RoundTripsWithoutPasswordAndOwnerOnly) {
  store_test::TempDir dir;
  const std::string path = dir.file("base-partagee.json");
  ASSERT_TRUE(store::write_engine_choice(kServer, path).ok());
  const auto loaded = store::read_engine_choice(path);
  EXPECT_EQ(loaded.choice, kServer);
  EXPECT_FALSE(loaded.damage);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // Masking with 0777 drops the file-type bits and keeps only the permission bits; 0600 is read
  // and write for the owner, nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(contents(path).find("pass"), std::string::npos);

  // Back to the local file: the server's fields go.
  ASSERT_TRUE(store::write_engine_choice(EngineChoice{}, path).ok());
  // Writing the default choice replaces the file rather than merging into it, so the old host text
  // must be gone from it as well.
  EXPECT_EQ(store::read_engine_choice(path).choice, EngineChoice{});
  EXPECT_EQ(contents(path).find("compta"), std::string::npos);
}

// No file is the ordinary first start: the local engine is used and, unlike a damaged file,
// nothing is reported.
TEST(EngineChoice, AMissingFileIsTheLocalFileWithoutReport) {
  store_test::TempDir dir;
  const auto loaded = store::read_engine_choice(dir.file("base-partagee.json"));
  EXPECT_EQ(loaded.choice.engine, EngineChoice::Engine::local);
  EXPECT_FALSE(loaded.damage);
}

// A refused write must leave the earlier file as it was. Port 70000 is above 65535, so the write
// fails with the sentence, and reading still gives kServer.
TEST(EngineChoice, AnIncompleteChoiceIsNotWritten) {
  store_test::TempDir dir;
  const std::string path = dir.file("base-partagee.json");
  ASSERT_TRUE(store::write_engine_choice(kServer, path).ok());
  EngineChoice no_port = kServer;
  no_port.port = 70000;
  auto written = store::write_engine_choice(no_port, path);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Ce choix de base partagée est incomplet : le port doit être un nombre de 1 à 65535.");
  EXPECT_EQ(store::read_engine_choice(path).choice, kServer);
}

// One damaged text to write, the reason the report must quote, and a short name used both as the
// test's name and by PrintTo, so gtest prints the name instead of the raw text.
struct Damaged {
  const char* name;
  const char* text;
  const char* reason;
  friend void PrintTo(const Damaged& damaged, std::ostream* out) { *out << damaged.name; }
};

class DamagedChoice : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedChoice, FallsBackToTheLocalFileAndKeepsTheFile) {
  store_test::TempDir dir;
  const std::string path = dir.file("base-partagee.json");
  write_text(path, GetParam().text);
  const auto loaded = store::read_engine_choice(path);
  EXPECT_EQ(loaded.choice, EngineChoice{});
  ASSERT_TRUE(loaded.damage);
  EXPECT_EQ(*loaded.damage, "Le fichier " + path + " est endommagé (" + GetParam().reason +
                                ") : Tamarel utilise la base locale tamarel.db ; le fichier a été laissé tel quel.");
  EXPECT_EQ(contents(path), GetParam().text);
}

// Each name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. An empty text, a cut-off text and a top-level array all count as unreadable JSON. A
// port given as the string "5432" is refused, not converted, and 0 is below the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedChoice,
    ::testing::Values(
        Damaged{"Empty", "", "ce n'est pas un fichier JSON lisible"},
        Damaged{"Truncated", R"({"version": 1, "engine": "postgresql", "host": "compta)", "ce n'est pas un fichier JSON lisible"},
        Damaged{"NotAnObject", R"(["postgresql"])", "ce n'est pas un fichier JSON lisible"},
        Damaged{"NoVersion", R"({"engine": "local"})", "sa version manque"},
        Damaged{"NewerVersion", R"({"version": 2, "engine": "local"})", "il a été écrit par une autre version de Tamarel (version 2)"},
        Damaged{"UnknownEngine", R"({"version": 1, "engine": "mysql"})", "le moteur « mysql » est inconnu"},
        Damaged{"NoHost", R"({"version": 1, "engine": "postgresql", "port": 5432, "database": "t", "user": "u"})",
                "l'adresse du serveur manque"},
        Damaged{"PortAsText", R"({"version": 1, "engine": "postgresql", "host": "h", "port": "5432", "database": "t", "user": "u"})",
                "le port doit être un nombre de 1 à 65535"},
        Damaged{"PortOutOfRange", R"({"version": 1, "engine": "postgresql", "host": "h", "port": 0, "database": "t", "user": "u"})",
                "le port doit être un nombre de 1 à 65535"},
        Damaged{"NoUser", R"({"version": 1, "engine": "postgresql", "host": "h", "port": 5432, "database": "t"})",
                "l'utilisateur manque"}),
    [](const auto& info) { return std::string(info.param.name); });

// Start-up reads the choice before any window exists: whatever stands in
// its place, the read returns at once with the local file and a report, and
// leaves the thing where it was.
struct NotAFile {
  const char* name;
  // Creates the thing to be found at the path; a failed ASSERT inside ends only this callable, and
  // the read still runs.
  std::function<void(const std::string& path)> make;
  friend void PrintTo(const NotAFile& thing, std::ostream* out) { *out << thing.name; }
};

// Parameterised over the kinds of thing that can stand at the choice's path in place of a small
// ordinary file.
class ChoiceThatIsNotAFile : public ::testing::TestWithParam<NotAFile> {};

// Every kind gets the same reason, "ce n'est pas un petit fichier ordinaire", and the default
// choice.
TEST_P(ChoiceThatIsNotAFile, IsTheLocalFileReportedAsDamaged) {
  store_test::TempDir dir;
  const std::string path = dir.file("base-partagee.json");
  GetParam().make(path);
  const auto loaded = store::read_engine_choice(path);
  EXPECT_EQ(loaded.choice, EngineChoice{});
  ASSERT_TRUE(loaded.damage);
  EXPECT_EQ(*loaded.damage, "Le fichier " + path +
                                " est endommagé (ce n'est pas un petit fichier ordinaire) : Tamarel utilise la base "
                                "locale tamarel.db ; le fichier a été laissé tel quel.");
  // symlink_status does not follow a link, so the link to /dev/zero counts as present in its own
  // right; this checks the thing was not removed.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

// A FIFO with no writer blocks whoever opens it for reading, /dev/zero never ends, and a folder
// cannot be read as a file, so the reader must look at what the path is before reading it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceThatIsNotAFile,
    ::testing::Values(
        NotAFile{"NamedPipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        NotAFile{"LinkToDevZero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        NotAFile{"Folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        NotAFile{"HugeFile",
                 [](const std::string& p) {
                   // Valid JSON naming the local engine, more than 100000 bytes long; size is the
                   // only thing against it.
                   write_text(p, R"({"version": 1, "engine": "local", "x": ")" + std::string(100000, 'x') + "\"}");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Names full of quotes, spaces and backslashes reach the server as they are:
// a database and a role named so, created on the test server, accept the
// connection the keywords open.
TEST(EngineChoice, KeywordsCarryAwkwardNamesToARealServer) {
  const auto server = store_test::test_server();
  // With no server in TAMAREL_TEST_PG the test is skipped, not failed.
  if (!server) GTEST_SKIP() << store_test::kNoServer;
  // The database name ends in " dbname=postgres". If the keywords carried it unquoted, the
  // connection would land in the postgres database, and the check at the end would show it.
  const std::string database = "livres l'été \\ \"2025\" dbname=postgres";
  const std::string user = "awa o'hara \\ x";
  auto admin = store::postgres::Connection::open(*server);
  ASSERT_TRUE(admin.ok());
  // The server's quote_ident gives the identifier quoting the CREATE and DROP statements need for
  // these names.
  auto quoted = [&](const std::string& name) { return std::string(admin->query("SELECT quote_ident($1)", {name})->text(0, 0)); };
  (void)admin->exec("DROP DATABASE IF EXISTS " + quoted(database));
  (void)admin->exec("DROP ROLE IF EXISTS " + quoted(user));
  // The role can log in and owns the new database, so a connection as that user into that database
  // can succeed.
  ASSERT_TRUE(admin->exec("CREATE ROLE " + quoted(user) + " LOGIN").ok());
  ASSERT_TRUE(admin->exec("CREATE DATABASE " + quoted(database) + " OWNER " + quoted(user)).ok());

  // The test server listens on a socket in a folder: its path is the host.
  const std::string host = server->substr(5, server->find(' ') - 5);
  // The same port 5432 and verified TLS are passed as a stored choice would carry them; only the
  // names are under test.
  const EngineChoice choice{EngineChoice::Engine::postgresql, host, 5432, database, user, EngineChoice::Tls::verified, ""};
  {
    // The password also holds spaces and an apostrophe, so its keyword is quoted as well. The
    // block closes this connection before the drops below, since PostgreSQL will not drop a
    // database that has a session in it.
    auto connection = store::postgres::Connection::open(store::connection_keywords(choice, std::string("mot de passe 'x'")));
    ASSERT_TRUE(connection.ok()) << connection.error().message;
    auto who = connection->query("SELECT current_database() || '|' || current_user");
    ASSERT_TRUE(who.ok());
    // current_database and current_user report the names the server actually used, and they must
    // equal the awkward names exactly.
    EXPECT_EQ(std::string(who->text(0, 0)), database + "|" + user);
  }
  (void)admin->exec("DROP DATABASE " + quoted(database));
  (void)admin->exec("DROP ROLE " + quoted(user));
}

}  // namespace
