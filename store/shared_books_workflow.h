// What the "Base de données partagée" dialog does with a server: test it,
// switch the books to it (or back to the local file), copy the local file
// into it, prepare it as its owner, and say which books are open and how
// the connection is protected.
//
// The bridge (bridge/shared_base_command_table.h) reads the dialog's fields
// into a ServerAccess and restarts the program when a switch asks for it.
// Every refusal is a French sentence, never the server's own text.
#pragma once

#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "store/engine_choice.h"
#include "store/open_books.h"

namespace store {

// A server as the dialog's fields name it.
struct ServerAccess {
  EngineChoice choice;                   // engine postgresql
  std::optional<std::string> password;  // none when the field is empty
};

// A change of the books in use, stored for the next start.
struct BooksSwitch {
  std::string sentence;  // what the dialog shows
  bool restart = false;  // the program must start again to open them
};

// How the connection to `choice`'s server is protected, as one sentence:
// a local socket, an unverified connection the user opted into, or a
// verified TLS connection and the authority that must sign the certificate.
std::string security_sentence(const EngineChoice& choice);

// What get_base_active answers: {moteur: "local"} for the local file, else
// {moteur: "postgresql", hote, port, base, utilisateur,
//  connexion_non_verifiee, certificat_ca, securite}.
Json active_base(const OpenBooks& books);

// Connects once and says so ("Connexion réussie : la base « … » du serveur
// … répond. " followed by the security sentence); stores nothing.
Result<std::string> test_server(const ServerAccess& server);

// Connects once (refused here rather than at the next start, so the dialog
// keeps its fields), then stores the password in the desktop's secret store
// (or forgets one saved before for this server when none is given) and the
// choice in `choice_path`. Restarts on success.
Result<BooksSwitch> use_server(const ServerAccess& server, const std::string& choice_path);

// Stores the local file as the choice in `choice_path` and restarts; on the
// local file already, says so and changes nothing.
Result<BooksSwitch> use_local_file(const OpenBooks& books, const std::string& choice_path);

// Copies the local file of `books` into the server's empty database, its
// schema brought up to date first (store/postgres/copy_from_sqlite.h); the
// file's lock is held during the copy. Refused on a shared server's books.
Result<std::string> copy_to_server(OpenBooks& books, const ServerAccess& server);

// Logged in as the tables' owner: brings the schema up to date and gives
// the workstations' role its rights (store/postgres/server_setup.h).
// Stores nothing.
Result<std::string> prepare_server(const ServerAccess& server);

}  // namespace store
