/*
 * Carries out the shared-database dialog's actions, and each one that reaches the server opens one
 * connection through connect first, so a refused or unreachable server fails before anything is
 * stored. use_server then saves or forgets the password in the secret store and writes the engine
 * choice to the choice file. use_local_file writes a default EngineChoice there instead.
 * copy_to_server and prepare_server keep that same connection to migrate the schema and then copy
 * the local rows or set up rights. security_sentence builds the French protection sentence that
 * test_server and active_base repeat.
 */
#include "store/shared_books_workflow.h"

#include "store/postgres/connection.h"
#include "store/postgres/copy_from_sqlite.h"
#include "store/postgres/error_sentence.h"
#include "store/postgres/migration.h"
#include "store/postgres/server_setup.h"
#include "store/shared_password.h"

namespace store {

namespace {

// One connection to the server, or the French sentence of connection_refusal.
Result<postgres::Connection> connect(const ServerAccess& server) {
  auto connection = postgres::Connection::open(connection_keywords(server.choice, server.password));
  if (!connection) {
    // The server's own error is turned into connection_refusal's French sentence, while error_kind
    // keeps the kind of failure for the caller.
    return make_error(connection_refusal(server.choice, postgres::french_sentence(connection.error())),
                      postgres::error_kind(connection.error()));
  }
  return std::move(connection).value();
}

}  // namespace

std::string security_sentence(const EngineChoice& choice) {
  // The socket case is tested first, so a local socket gets its sentence whatever choice.tls
  // holds.
  if (is_local_socket(choice)) return "Connexion locale par socket : le chiffrement TLS ne s'y applique pas.";
  if (choice.tls == EngineChoice::Tls::trusted_network) {
    return "Connexion non vérifiée (réseau local de confiance) : chiffrée seulement si le serveur le propose, sans "
           "vérifier son identité ; le mot de passe peut circuler en clair.";
  }
  // Any other tls value lands here. An empty ca_file names the system's authorities; otherwise the
  // file name is quoted in the sentence.
  return "Connexion chiffrée et vérifiée (TLS) : le certificat du serveur doit être signé par " +
         (choice.ca_file.empty() ? std::string("une autorité reconnue par le système")
                                 : "l'autorité du fichier « " + choice.ca_file + " »") +
         " et porter son nom.";
}

Json active_base(const OpenBooks& books) {
  const EngineChoice& choice = books.choice();
  // Local books report only the engine; the server fields are left out rather than sent empty.
  if (!books.is_shared()) return Json{{"moteur", "local"}};
  return Json{{"moteur", "postgresql"},
              {"hote", choice.host},
              {"port", choice.port},
              {"base", choice.database},
              {"utilisateur", choice.user},
              {"connexion_non_verifiee", choice.tls == EngineChoice::Tls::trusted_network},
              {"certificat_ca", choice.ca_file},
              {"securite", security_sentence(choice)}};
}

Result<std::string> test_server(const ServerAccess& server) {
  // The connection only proves that the server answers. It is dropped at the end of the if
  // statement, before the sentence is built.
  if (auto connection = connect(server); !connection) return connection.failure();
  return "Connexion réussie : la base « " + server.choice.database + " » du serveur " + server.choice.host +
         " répond. " + security_sentence(server.choice);
}

Result<BooksSwitch> use_server(const ServerAccess& server, const std::string& choice_path) {
  // Connecting first means a refused server leaves the secret store and the choice file untouched.
  if (auto connection = connect(server); !connection) return connection.failure();
  if (server.password) {
    // A failure to save the password returns before the choice file is written, so the stored
    // choice is left as it was.
    if (auto stored = store_password(server.choice, *server.password); !stored) return stored.failure();
  } else {
    // A password saved before for this server no longer applies.
    (void)forget_password(server.choice);
  }
  if (auto written = write_engine_choice(server.choice, choice_path); !written) return written.failure();
  return BooksSwitch{"La base partagée est enregistrée : Tamarel redémarre pour l'ouvrir.", true};
}

Result<BooksSwitch> use_local_file(const OpenBooks& books, const std::string& choice_path) {
  // restart stays false, so nothing is written and the program is not restarted.
  if (!books.is_shared()) return BooksSwitch{"Vous travaillez déjà sur le fichier local de ce poste.", false};
  // Writing a default-constructed EngineChoice is what selects the local file; nothing on the
  // server is changed.
  if (auto written = write_engine_choice(EngineChoice{}, choice_path); !written) return written.failure();
  return BooksSwitch{
      "Retour au fichier local : Tamarel redémarre sur le fichier de ce poste. Les données du serveur y restent.",
      true};
}

Result<std::string> copy_to_server(OpenBooks& books, const ServerAccess& server) {
  // A null local_file is the refusal case: the open books have no local file to copy.
  DbConnection* file = books.local_file();
  if (file == nullptr) {
    return make_error(
        "Seul le fichier local peut être copié vers le serveur : revenez d'abord au fichier local de ce poste.");
  }
  auto connection = connect(server);
  if (!connection) return connection.failure();
  // The schema is migrated before the copy so the server's tables are up to date. A failure here
  // returns before the local file is locked or read.
  if (auto migrated = postgres::migrate(*connection); !migrated) return migrated.failure();
  // The lock is taken only once the server side is ready, and it is held until the function
  // returns, so no other holder of the lock writes the file while its rows are copied.
  auto lock = file->lock();
  if (auto copied = postgres::copy_from_sqlite(lock.get(), *connection); !copied) return copied.failure();
  return std::string(
      "Vos données locales ont été copiées sur le serveur. Choisissez « Utiliser cette base » pour y travailler "
      "depuis ce poste.");
}

Result<std::string> prepare_server(const ServerAccess& server) {
  auto connection = connect(server);
  if (!connection) return connection.failure();
  // The setup's own result, success sentence or failure, is returned as it is.
  return postgres::prepare_server(*connection);
}

}  // namespace store
