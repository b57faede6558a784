#include "bridge/shared_base_command_table.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "store/engine_choice.h"
#include "store/open_books.h"
#include "store/postgres/connection.h"
#include "store/postgres/copy_from_sqlite.h"
#include "store/postgres/error_sentence.h"
#include "store/postgres/migration.h"
#include "store/postgres/server_setup.h"
#include "store/shared_password.h"

namespace bridge {

namespace {

using store::EngineChoice;
using store::OpenBooks;

// The server as the dialog's fields give it.
struct ServerFields {
  EngineChoice choice;
  std::optional<std::string> password;  // none when the field is empty
};

Result<std::string> text_field(const Json& args, const char* key, const char* refusal) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return make_error(refusal);
  std::string text = it->get<std::string>();
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return make_error(refusal);
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

Result<int> port_field(const Json& args) {
  const char* refusal = "Le port doit être un nombre entre 1 et 65535 (5432 d'ordinaire).";
  const auto it = args.find("port");
  if (it == args.end()) return 5432;
  long long port = 0;
  if (it->is_number_integer()) {
    port = it->get<long long>();
  } else if (it->is_string()) {
    const std::string text = it->get<std::string>();
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
      return make_error(refusal);
    }
    port = std::stoll(text);
  } else {
    return make_error(refusal);
  }
  if (port < 1 || port > 65535) return make_error(refusal);
  return static_cast<int>(port);
}

Result<ServerFields> read_server_fields(const Json& args) {
  ServerFields fields;
  fields.choice.engine = EngineChoice::Engine::postgresql;
  auto host = text_field(args, "hote", "Indiquez l'adresse du serveur.");
  if (!host) return make_error(host.error());
  auto port = port_field(args);
  if (!port) return make_error(port.error());
  auto database = text_field(args, "base", "Indiquez le nom de la base de données.");
  if (!database) return make_error(database.error());
  auto user = text_field(args, "utilisateur", "Indiquez l'utilisateur.");
  if (!user) return make_error(user.error());
  fields.choice.host = *host;
  fields.choice.port = *port;
  fields.choice.database = *database;
  fields.choice.user = *user;
  const auto unverified = args.find("connexion_non_verifiee");
  if (unverified != args.end() && unverified->is_boolean() && unverified->get<bool>()) {
    fields.choice.tls = EngineChoice::Tls::trusted_network;
  }
  if (auto ca_file = text_field(args, "certificat_ca", ""); ca_file && !ca_file->empty()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(*ca_file, error) || ::access(ca_file->c_str(), R_OK) != 0) {
      return make_error("Le fichier de l'autorité de certification « " + *ca_file +
                        " » est introuvable ou illisible : indiquez le chemin complet d'un fichier PEM.");
    }
    fields.choice.ca_file = *ca_file;
  }
  const auto password = args.find("mot_de_passe");
  if (password != args.end() && password->is_string() && !password->get<std::string>().empty()) {
    fields.password = password->get<std::string>();
  }
  return fields;
}

Result<store::postgres::Connection> connect(const ServerFields& fields) {
  auto connection =
      store::postgres::Connection::open(store::connection_keywords(fields.choice, fields.password));
  if (!connection) {
    return make_error(store::connection_refusal(fields.choice, store::postgres::french_sentence(connection.error())));
  }
  return std::move(connection).value();
}

// How the connection to `choice`'s server is protected, as the dialog says it.
std::string security_sentence(const EngineChoice& choice) {
  if (store::is_local_socket(choice)) return "Connexion locale par socket : le chiffrement TLS ne s'y applique pas.";
  if (choice.tls == EngineChoice::Tls::trusted_network) {
    return "Connexion non vérifiée (réseau local de confiance) : chiffrée seulement si le serveur le propose, sans "
           "vérifier son identité ; le mot de passe peut circuler en clair.";
  }
  return "Connexion chiffrée et vérifiée (TLS) : le certificat du serveur doit être signé par " +
         (choice.ca_file.empty() ? std::string("une autorité reconnue par le système")
                                 : "l'autorité du fichier « " + choice.ca_file + " »") +
         " et porter son nom.";
}

Json active_base(OpenBooks& books) {
  const EngineChoice& choice = books.choice();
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

Result<std::string> test_server(const Json& args) {
  auto fields = read_server_fields(args);
  if (!fields) return make_error(fields.error());
  auto connection = connect(*fields);
  if (!connection) return make_error(connection.error());
  return "Connexion réussie : la base « " + fields->choice.database + " » du serveur " + fields->choice.host +
         " répond. " + security_sentence(fields->choice);
}

Result<std::string> use_server(const std::string& choice_path, ProgramRestart& restart, const Json& args) {
  auto fields = read_server_fields(args);
  if (!fields) return make_error(fields.error());
  // Refused here rather than at the next start: the dialog keeps the fields.
  if (auto connection = connect(*fields); !connection) return make_error(connection.error());
  if (fields->password) {
    if (auto stored = store::store_password(fields->choice, *fields->password); !stored) {
      return make_error(stored.error());
    }
  } else {
    // A password saved before for this server no longer applies.
    (void)store::forget_password(fields->choice);
  }
  if (auto written = store::write_engine_choice(fields->choice, choice_path); !written) {
    return make_error(written.error());
  }
  restart.later();
  return std::string("La base partagée est enregistrée : Tamarel redémarre pour l'ouvrir.");
}

Result<std::string> use_local_file(const std::string& choice_path, OpenBooks& books, ProgramRestart& restart) {
  if (!books.is_shared()) return std::string("Vous travaillez déjà sur le fichier local de ce poste.");
  if (auto written = store::write_engine_choice(EngineChoice{}, choice_path); !written) {
    return make_error(written.error());
  }
  restart.later();
  return std::string(
      "Retour au fichier local : Tamarel redémarre sur le fichier de ce poste. Les données du serveur y restent.");
}

Result<std::string> copy_to_server(OpenBooks& books, const Json& args) {
  store::DbConnection* file = books.local_file();
  if (file == nullptr) {
    return make_error(
        "Seul le fichier local peut être copié vers le serveur : revenez d'abord au fichier local de ce poste.");
  }
  auto fields = read_server_fields(args);
  if (!fields) return make_error(fields.error());
  auto connection = connect(*fields);
  if (!connection) return make_error(connection.error());
  if (auto migrated = store::postgres::migrate(*connection); !migrated) return make_error(migrated.error());
  auto lock = file->lock();
  if (auto copied = store::postgres::copy_from_sqlite(lock.get(), *connection); !copied) {
    return make_error(copied.error());
  }
  return std::string(
      "Vos données locales ont été copiées sur le serveur. Choisissez « Utiliser cette base » pour y travailler "
      "depuis ce poste.");
}

Result<std::string> prepare_server(const Json& args) {
  auto fields = read_server_fields(args);
  if (!fields) return make_error(fields.error());
  auto connection = connect(*fields);
  if (!connection) return make_error(connection.error());
  return store::postgres::prepare_server(*connection);
}

}  // namespace

void add_shared_base_commands(CommandTable& table, std::string choice_path) {
  table.add_function("get_base_active", [](OpenBooks& books) { return Result<Json>(active_base(books)); },
                     State<OpenBooks>{});
  table.add_function("tester_base_partagee", [](const Json& args) { return test_server(args); }, AllArgs{});
  table.add_function(
      "utiliser_base_partagee",
      [choice_path](ProgramRestart& restart, const Json& args) { return use_server(choice_path, restart, args); },
      State<ProgramRestart>{}, AllArgs{});
  table.add_function(
      "utiliser_base_locale",
      [choice_path](OpenBooks& books, ProgramRestart& restart) { return use_local_file(choice_path, books, restart); },
      State<OpenBooks>{}, State<ProgramRestart>{});
  table.add_function("preparer_serveur", [](const Json& args) { return prepare_server(args); }, AllArgs{});
  table.add_function("copier_vers_serveur", [](OpenBooks& books, const Json& args) { return copy_to_server(books, args); },
                     State<OpenBooks>{}, AllArgs{});
}

}  // namespace bridge
