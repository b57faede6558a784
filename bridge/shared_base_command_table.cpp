/*
 * Registers the shared-database dialog's commands on a CommandTable, turning the page's JSON
 * fields into a store::ServerAccess before handing it to the store workflow. read_server_fields
 * checks host, port, database and user in that order and returns the first refusal, while the TLS
 * opt-out, CA file and password are optional. Commands that switch the books go through switched,
 * which asks the ProgramRestart state to restart only when the store's answer says so. The
 * choice_path given at registration is captured by the two switching commands.
 */
#include "bridge/shared_base_command_table.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "store/engine_choice.h"
#include "store/open_books.h"
#include "store/shared_books_workflow.h"

namespace bridge {

namespace {

using store::EngineChoice;
using store::OpenBooks;
using store::ServerAccess;

// Looks up `key` as a string and trims spaces and tabs (not newlines) from both ends. A missing,
// non-string or blank value yields `refusal`. Example: "  db1\t" gives "db1".
Result<std::string> text_field(const Json& args, const char* key, const char* refusal) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return make_error(refusal);
  std::string text = it->get<std::string>();
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return make_error(refusal);
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An absent port means 5432. An integer, or a string of one to five digits, is accepted and then
// range-checked to 1..65535. The five-digit limit keeps std::stoll far from overflow: "99999"
// passes the digit check and is refused by the range check, while "+80", " 80" and "123456" are
// refused before parsing.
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

// The server as the dialog's fields give it, or the refusal of the first
// field that does not do.
Result<ServerAccess> read_server_fields(const Json& args) {
  ServerAccess fields;
  fields.choice.engine = EngineChoice::Engine::postgresql;
  // The four required fields are read in dialog order, so only the first bad field's sentence
  // reaches the page. Nothing is written into `fields` until all four have passed.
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
  // Only a JSON true opts out of verified TLS. The string "true" or any other value leaves tls as
  // it was.
  const auto unverified = args.find("connexion_non_verifiee");
  if (unverified != args.end() && unverified->is_boolean() && unverified->get<bool>()) {
    fields.choice.tls = EngineChoice::Tls::trusted_network;
  }
  // The CA file is optional: an absent or blank value is skipped without a refusal, since its
  // refusal text is empty. A given path must name a regular file that the process can read (access
  // with R_OK). The error_code overload keeps is_regular_file from throwing on a bad path.
  if (auto ca_file = text_field(args, "certificat_ca", ""); ca_file && !ca_file->empty()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(*ca_file, error) || ::access(ca_file->c_str(), R_OK) != 0) {
      return make_error("Le fichier de l'autorité de certification « " + *ca_file +
                        " » est introuvable ou illisible : indiquez le chemin complet d'un fichier PEM.");
    }
    fields.choice.ca_file = *ca_file;
  }
  const auto password = args.find("mot_de_passe");
  // An empty password is treated like an absent one and leaves fields.password untouched.
  if (password != args.end() && password->is_string() && !password->get<std::string>().empty()) {
    fields.password = password->get<std::string>();
  }
  return fields;
}

// Restarts the program once the answer is on its way when `change` asks for it.
Result<std::string> switched(Result<store::BooksSwitch> change, ProgramRestart& restart) {
  // A failed switch is passed on unchanged and never schedules a restart.
  if (!change) return change.failure();
  // later is called before the sentence is returned; per ProgramRestart, the restart itself waits
  // until the answer has reached the page.
  if (change->restart) restart.later();
  return std::move(change->sentence);
}

}  // namespace

void add_shared_base_commands(CommandTable& table, std::string choice_path) {
  // get_base_active needs only the open books and wraps store::active_base's JSON in a Result.
  table.add_function("get_base_active", [](OpenBooks& books) { return Result<Json>(store::active_base(books)); },
                     State<OpenBooks>{});
  table.add_function(
      "tester_base_partagee",
      [](const Json& args) -> Result<std::string> {
        // Each server command reads and validates the fields itself, so a refusal is returned
        // before the store is asked to do anything.
        auto server = read_server_fields(args);
        if (!server) return server.failure();
        return store::test_server(*server);
      },
      AllArgs{});
  table.add_function(
      "utiliser_base_partagee",
      [choice_path](ProgramRestart& restart, const Json& args) -> Result<std::string> {
        auto server = read_server_fields(args);
        if (!server) return server.failure();
        return switched(store::use_server(*server, choice_path), restart);
      },
      State<ProgramRestart>{}, AllArgs{});
  table.add_function(
      "utiliser_base_locale",
      [choice_path](OpenBooks& books, ProgramRestart& restart) {
        return switched(store::use_local_file(books, choice_path), restart);
      },
      State<OpenBooks>{}, State<ProgramRestart>{});
  table.add_function(
      "preparer_serveur",
      [](const Json& args) -> Result<std::string> {
        auto server = read_server_fields(args);
        if (!server) return server.failure();
        return store::prepare_server(*server);
      },
      AllArgs{});
  // Only copying reads the open books; testing and preparing the server work from the fields
  // alone.
  table.add_function(
      "copier_vers_serveur",
      [](OpenBooks& books, const Json& args) -> Result<std::string> {
        auto server = read_server_fields(args);
        if (!server) return server.failure();
        return store::copy_to_server(books, *server);
      },
      State<OpenBooks>{}, AllArgs{});
}

}  // namespace bridge
