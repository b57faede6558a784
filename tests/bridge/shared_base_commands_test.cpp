// The "Base de données partagée" dialog's commands against the test run's
// PostgreSQL server (TAMAREL_TEST_PG, a cluster on a Unix socket): each test
// gets a database of its own, named in the fields as the dialog names it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "bridge/shared_base_command_table.h"
#include "store/database.h"
#include "store/engine_choice.h"
#include "store/migration.h"
#include "store/open_books.h"
#include "store/postgres/connection.h"
#include "tests/store/server_database.h"

namespace {

namespace fs = std::filesystem;

using store_test::socket_folder;

// Each test gets a registry holding the local books and a restart hook, plus a command table
// holding the dialog's commands. The engine choice is written to a file under dir_, and tests
// check whether that file exists to tell whether anything was stored.
class SharedBaseCommandsTest : public store_test::ServerDatabaseTest {
 protected:
  SharedBaseCommandsTest() : ServerDatabaseTest("dialog") {}

  void SetUp() override {
    ServerDatabaseTest::SetUp();
    // The base SetUp may skip the test, for example when no server is configured, or it may fail.
    // Returning here keeps the steps below from building books on a db_ that was never opened.
    if (IsSkipped() || HasFatalFailure()) return;
    // The program starts on the local books. That is why get_base_active still answers "local"
    // after a server is chosen: the switch only takes effect after a restart.
    state_.emplace<store::OpenBooks>(store::OpenBooks::local(*db_));
    // The hook only counts its calls and never restarts anything, so a test can assert one restart
    // or none.
    state_.emplace<bridge::ProgramRestart>(bridge::ProgramRestart{[this] { ++restarts_; }});
    bridge::add_shared_base_commands(table_, (dir_ / store::kEngineChoiceFile).string());
  }

  // The host is the socket folder, so the connection goes through the Unix socket. The port is
  // given as text, as the dialog's field holds it, and the password is empty.
  Json fields(const std::string& database) const {
    return Json{{"hote", socket_folder()}, {"port", "5432"}, {"base", database},
                {"utilisateur", "tamarel"}, {"mot_de_passe", ""}};
  }

  // An unregistered name comes back as an error rather than a null dereference, so a misspelled
  // command fails the test's ok() assertion. The fixture's state_ is passed along, so commands see
  // its books and restart hook.
  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    const bridge::CommandHandler* handler = table_.find(name);
    if (handler == nullptr) return make_error("no command " + name);
    return (*handler)(bridge::CommandCall{name, args, state_});
  }

  bridge::StateRegistry state_;
  bridge::CommandTable table_;
  int restarts_ = 0;
};

TEST_F(SharedBaseCommandsTest, TestAnswersSuccessOrAFrenchRefusal) {
  auto ok = call("tester_base_partagee", fields(database_));
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_NE(ok->get<std::string>().find("Connexion réussie"), std::string::npos);

  struct Case {
    const char* name;
    Json args;
    const char* refusal;
  };
  Json no_host = fields(database_);
  // A host of only spaces counts as missing.
  no_host["hote"] = "  ";
  Json bad_port = fields(database_);
  bad_port["port"] = "54a";
  Json wrong_port = fields(database_);
  // Port 1 is a valid number that passes parsing, but nothing listens on it, so only the
  // connection step can refuse it.
  wrong_port["port"] = 1;
  for (const Case& c : {Case{"no host", no_host, "Indiquez l'adresse du serveur."},
                        Case{"port not a number", bad_port, "Le port doit être un nombre entre 1 et 65535"},
                        Case{"nobody listening", wrong_port, "Le serveur de base de données est injoignable"},
                        Case{"unknown database", fields("absente_" + database_),
                             "Le serveur de base de données est injoignable"}}) {
    SCOPED_TRACE(c.name);
    auto refused = call("tester_base_partagee", c.args);
    ASSERT_FALSE(refused.ok());
    // rfind(prefix, 0) == 0 checks that the error starts with the refusal. Any text after it is
    // left free, for example server detail.
    EXPECT_EQ(refused.error().rfind(c.refusal, 0), 0u) << refused.error();
  }
}

// Every command that reaches a server reads the dialog's fields first and
// refuses with the first that does not do, before connecting, storing or
// restarting.
TEST_F(SharedBaseCommandsTest, EveryServerCommandRefusesMissingFieldsFirst) {
  Json no_user = fields(database_);
  // Erasing the key, rather than leaving it empty, must still produce the refusal naming the user
  // field.
  no_user.erase("utilisateur");
  for (const char* command : {"tester_base_partagee", "utiliser_base_partagee", "preparer_serveur",
                              "copier_vers_serveur"}) {
    SCOPED_TRACE(command);
    auto refused = call(command, no_user);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Indiquez l'utilisateur.");
  }
  // No choice file and no restart prove each refusal came before storing or restarting.
  EXPECT_FALSE(fs::exists(dir_ / store::kEngineChoiceFile));
  EXPECT_EQ(restarts_, 0);
}

// A CA file the dialog names must exist and be readable: refused before
// any connection otherwise. (The TLS workflow itself is tested in
// tests/store/shared_books_workflow_test.cpp.)
TEST_F(SharedBaseCommandsTest, AMissingCaFileIsRefusedBeforeConnecting) {
  // Port 1 on the loopback address could not connect anyway. The refusal about the CA file shows
  // that file is checked before any connection is tried.
  Json args{{"hote", "127.0.0.1"}, {"port", 1}, {"base", "tamarel"}, {"utilisateur", "awa"},
            {"mot_de_passe", "secret-du-poste"}, {"connexion_non_verifiee", false},
            {"certificat_ca", (dir_ / "absente.pem").string()}};
  auto no_ca = call("tester_base_partagee", args);
  ASSERT_FALSE(no_ca.ok());
  EXPECT_EQ(no_ca.error(), "Le fichier de l'autorité de certification « " + (dir_ / "absente.pem").string() +
                               " » est introuvable ou illisible : indiquez le chemin complet d'un fichier PEM.");
}

TEST_F(SharedBaseCommandsTest, TheDialogSaysWhichProtectionIsInUse) {
  auto socket = call("tester_base_partagee", fields(database_));
  ASSERT_TRUE(socket.ok()) << socket.error();
  EXPECT_NE(socket->get<std::string>().find("Connexion locale par socket : le chiffrement TLS ne s'y applique pas."),
            std::string::npos);

  Json opted_out = fields(database_);
  // Opting out of verification must be stored as the trusted_network protection.
  opted_out["connexion_non_verifiee"] = true;
  ASSERT_TRUE(call("utiliser_base_partagee", opted_out).ok());
  const store::EngineChoice stored = store::read_engine_choice((dir_ / store::kEngineChoiceFile).string()).choice;
  EXPECT_EQ(stored.tls, store::EngineChoice::Tls::trusted_network);
  // What get_base_active shows once the program runs on it.
  store::EngineChoice remote = stored;
  remote.host = "compta.local";
  bridge::StateRegistry on_server;
  on_server.emplace<store::OpenBooks>(store::OpenBooks::shared(nullptr, remote));
  // The handler runs against the on_server registry instead of state_, as it would in a program
  // started on the shared books.
  auto active = (*table_.find("get_base_active"))(bridge::CommandCall{"get_base_active", Json::object(), on_server});
  ASSERT_TRUE(active.ok());
  EXPECT_EQ((*active)["connexion_non_verifiee"], true);
  EXPECT_EQ((*active)["securite"],
            "Connexion non vérifiée (réseau local de confiance) : chiffrée seulement si le serveur le propose, sans "
            "vérifier son identité ; le mot de passe peut circuler en clair.");
}

TEST_F(SharedBaseCommandsTest, UsingTheServerStoresTheChoiceAndRestartsOnlyWhenItAnswers) {
  const std::string choice_file = (dir_ / store::kEngineChoiceFile).string();
  Json unreachable = fields(database_);
  unreachable["port"] = 1;
  // Port 1 does not answer, so the command neither writes the choice file nor restarts.
  ASSERT_FALSE(call("utiliser_base_partagee", unreachable).ok());
  EXPECT_FALSE(fs::exists(choice_file));
  EXPECT_EQ(restarts_, 0);

  auto used = call("utiliser_base_partagee", fields(database_));
  ASSERT_TRUE(used.ok()) << used.error();
  EXPECT_EQ(restarts_, 1);
  const store::LoadedChoice stored = store::read_engine_choice(choice_file);
  EXPECT_EQ(stored.choice.engine, store::EngineChoice::Engine::postgresql);
  EXPECT_EQ(stored.choice.database, database_);
  // The port given as the text "5432" is stored as the number 5432.
  EXPECT_EQ(stored.choice.port, 5432);

  auto active = call("get_base_active");
  ASSERT_TRUE(active.ok());
  // The restart hook only counts, so the running state still holds the local books.
  EXPECT_EQ((*active)["moteur"], "local");  // until the restart
  auto local = call("utiliser_base_locale");
  ASSERT_TRUE(local.ok());
  EXPECT_EQ(local->get<std::string>(), "Vous travaillez déjà sur le fichier local de ce poste.");
}

}  // namespace
