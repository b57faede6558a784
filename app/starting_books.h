// The books opened at start-up, as the user's data folder (the working
// directory) says: the local file tamarel.db, or the shared server named in
// base-partagee.json (store/engine_choice.h) with its password from the
// secret store.
//
// A server that cannot be opened is never replaced silently: the user is
// asked to retry or to go back to the local file (which then becomes the
// stored choice); nothing is copied either way.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/result.h"
#include "store/database.h"
#include "store/engine_choice.h"
#include "store/open_books.h"

namespace app {

enum class UnreachableAnswer { retry, use_local_file, quit };

// Asked with the French sentence to show when the server cannot be opened.
using AskUnreachable = std::function<UnreachableAnswer(const std::string& sentence)>;

struct StartingBooks {
  // Exactly one is set.
  std::optional<store::Connection> file;
  std::optional<store::OpenBooks> shared;
  // The shared server's password, for the live view's own connection.
  std::optional<std::string> password;
};

// Opens the books of the choice at `choice_path`, the local file at
// `database_path`. A damaged choice file is reported on standard error and
// the local file opened. Fails with the local file's own error text (as
// start-up always reported it); answers neither when the user chose to quit.
Result<std::optional<StartingBooks>> open_starting_books(const AskUnreachable& ask,
                                                         const std::string& choice_path = store::kEngineChoiceFile,
                                                         const std::string& database_path = store::kDatabaseFile);

// The sentence shown when `choice`'s server could not be opened for `cause`.
std::string unreachable_sentence(const store::EngineChoice& choice, const std::string& cause);

}  // namespace app
