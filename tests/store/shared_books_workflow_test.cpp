// The shared-database workflow against the test run's PostgreSQL server
// (TAMAREL_TEST_PG, a cluster on a Unix socket): each test gets a database
// of its own, named as the dialog names it. The reading of the dialog's
// fields and the restart are the bridge's (tests/bridge/
// shared_base_commands_test.cpp).
#include "store/shared_books_workflow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include "password_thief.h"
#include "store/database.h"
#include "store/migration.h"
#include "store/postgres/connection.h"
#include "store/record_commands.h"
#include "tests/on_file.h"
#include "tests/store/server_database.h"

namespace {

namespace fs = std::filesystem;

using store_test::socket_folder;

class SharedBooksWorkflow : public store_test::ServerDatabaseTest {
 protected:
  SharedBooksWorkflow() : ServerDatabaseTest("workflow") {}

  void SetUp() override {
    ServerDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    books_.emplace(store::OpenBooks::local(*db_));
  }
  void TearDown() override {
    books_.reset();
    ServerDatabaseTest::TearDown();
  }

  store::ServerAccess server(const std::string& database) const {
    store::ServerAccess access;
    access.choice.engine = store::EngineChoice::Engine::postgresql;
    access.choice.host = socket_folder();
    access.choice.database = database;
    access.choice.user = "tamarel";
    return access;
  }

  std::optional<store::OpenBooks> books_;
};

TEST_F(SharedBooksWorkflow, CopyFillsAnEmptyServerOnceAndRefusesTheSecondTime) {
  store::Article article;
  article.code = "RIZ-25";
  article.nom = "Riz 25 kg";
  ASSERT_TRUE(test_support::on_file(*db_, store::add_article, article).ok());
  auto first = store::copy_to_server(*books_, server(database_));
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_NE(first->find("copiées sur le serveur"), std::string::npos);
  auto copied = store::postgres::Connection::open("host=" + socket_folder() + " user=tamarel dbname=" + database_);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(std::string(copied->query("SELECT code FROM articles")->text(0, 0)), "RIZ-25");

  auto second = store::copy_to_server(*books_, server(database_));
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().find("ERROR"), std::string::npos) << second.error();

  // A shared server's books have no local file to copy.
  store::OpenBooks on_server = store::OpenBooks::shared(nullptr, {});
  auto refused = store::copy_to_server(on_server, server(database_));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "Seul le fichier local peut être copié vers le serveur : revenez d'abord au fichier local de ce poste.");
}

// The administrator's button: the empty database gets its schema and the
// workstations' role its rights, again harmlessly on a second press, and
// nothing is stored.
TEST_F(SharedBooksWorkflow, PreparingTheServerMigratesItAsItsOwner) {
  for (int press = 0; press < 2; ++press) {
    auto prepared = store::prepare_server(server(database_));
    ASSERT_TRUE(prepared.ok()) << prepared.error();
    EXPECT_EQ(prepared->rfind("Le serveur est prêt", 0), 0u) << *prepared;
  }
  auto connection = store::postgres::Connection::open("host=" + socket_folder() + " user=tamarel dbname=" + database_);
  ASSERT_TRUE(connection.ok());
  EXPECT_EQ(std::string(connection->query("SELECT version FROM tamarel_schema")->text(0, 0)),
            std::to_string(store::latest_schema_version()));
  EXPECT_EQ(std::string(connection->query("SELECT has_table_privilege('tamarel_poste', 'ecritures', 'INSERT') AND NOT "
                                          "has_table_privilege('tamarel_poste', 'ecritures', 'TRUNCATE')")
                            ->text(0, 0)),
            "t");
  EXPECT_FALSE(fs::exists(dir_ / store::kEngineChoiceFile));
}

// Over the network the dialog asks for verified TLS unless the user opts
// out: a loopback server that refuses TLS and asks for the password in the
// clear gets it only then, and the refusal says how to opt out.
TEST_F(SharedBooksWorkflow, TestingAServerWithoutTlsSendsNoPasswordUnlessTheUserOptsOut) {
  store_test::PasswordThief thief;
  store::ServerAccess access;
  access.choice.engine = store::EngineChoice::Engine::postgresql;
  access.choice.host = "127.0.0.1";
  access.choice.port = thief.port();
  access.choice.database = "tamarel";
  access.choice.user = "awa";
  access.password = "secret-du-poste";
  auto refused = store::test_server(access);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().rfind("Le serveur 127.0.0.1 n'accepte pas les connexions chiffrées (TLS)", 0), 0u)
      << refused.error();
  for (const std::string& heard : thief.heard()) EXPECT_EQ(heard.find("password:"), std::string::npos);

  access.choice.tls = store::EngineChoice::Tls::trusted_network;
  EXPECT_FALSE(store::test_server(access).ok());
  const auto heard = thief.heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "password:secret-du-poste"), heard.end());
}

// The dialog's sentence for each protection, and what get_base_active
// shows of the books in use.
TEST_F(SharedBooksWorkflow, TheDialogSaysWhichProtectionIsInUse) {
  auto socket = store::test_server(server(database_));
  ASSERT_TRUE(socket.ok()) << socket.error();
  EXPECT_EQ(*socket, "Connexion réussie : la base « " + database_ + " » du serveur " + socket_folder() +
                         " répond. Connexion locale par socket : le chiffrement TLS ne s'y applique pas.");

  store::EngineChoice remote = server(database_).choice;
  remote.host = "compta.local";
  EXPECT_EQ(store::security_sentence(remote),
            "Connexion chiffrée et vérifiée (TLS) : le certificat du serveur doit être signé par une autorité "
            "reconnue par le système et porter son nom.");
  remote.ca_file = "/etc/tamarel/ca.pem";
  EXPECT_EQ(store::security_sentence(remote),
            "Connexion chiffrée et vérifiée (TLS) : le certificat du serveur doit être signé par l'autorité du "
            "fichier « /etc/tamarel/ca.pem » et porter son nom.");
  remote.tls = store::EngineChoice::Tls::trusted_network;
  const std::string unverified =
      "Connexion non vérifiée (réseau local de confiance) : chiffrée seulement si le serveur le propose, sans "
      "vérifier son identité ; le mot de passe peut circuler en clair.";
  EXPECT_EQ(store::security_sentence(remote), unverified);

  EXPECT_EQ(store::active_base(*books_), Json({{"moteur", "local"}}));
  EXPECT_EQ(store::active_base(store::OpenBooks::shared(nullptr, remote)),
            Json({{"moteur", "postgresql"},
                  {"hote", "compta.local"},
                  {"port", 5432},
                  {"base", database_},
                  {"utilisateur", "tamarel"},
                  {"connexion_non_verifiee", true},
                  {"certificat_ca", "/etc/tamarel/ca.pem"},
                  {"securite", unverified}}));
}

// Switching: the server is stored only when it answers; back to the local
// file restarts only when the books are a server's.
TEST_F(SharedBooksWorkflow, SwitchingStoresTheChoiceAndAsksForARestartOnlyWhenSomethingChanged) {
  const std::string choice_file = (dir_ / store::kEngineChoiceFile).string();
  store::ServerAccess unreachable = server(database_);
  unreachable.choice.port = 1;
  ASSERT_FALSE(store::use_server(unreachable, choice_file).ok());
  EXPECT_FALSE(fs::exists(choice_file));

  auto used = store::use_server(server(database_), choice_file);
  ASSERT_TRUE(used.ok()) << used.error();
  EXPECT_TRUE(used->restart);
  EXPECT_EQ(used->sentence, "La base partagée est enregistrée : Tamarel redémarre pour l'ouvrir.");
  EXPECT_EQ(store::read_engine_choice(choice_file).choice.database, database_);

  auto already = store::use_local_file(*books_, choice_file);
  ASSERT_TRUE(already.ok());
  EXPECT_FALSE(already->restart);
  EXPECT_EQ(already->sentence, "Vous travaillez déjà sur le fichier local de ce poste.");
  EXPECT_EQ(store::read_engine_choice(choice_file).choice.engine, store::EngineChoice::Engine::postgresql);

  auto back = store::use_local_file(store::OpenBooks::shared(nullptr, server(database_).choice), choice_file);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back->restart);
  EXPECT_EQ(store::read_engine_choice(choice_file).choice.engine, store::EngineChoice::Engine::local);
}

}  // namespace
