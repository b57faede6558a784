/*
 * Opens the books at start-up from the stored engine choice. A local choice opens the database
 * file. Any other choice tries the shared server in a loop and, after each failure, asks `ask`
 * whether to retry, use the local file or quit. A successful shared open keeps the password it
 * used. Quitting gives an empty optional, not an error.
 */
#include "app/starting_books.h"

#include <cstdio>

#include "store/shared_password.h"

namespace app {

namespace {

// The saved password, or none (trust or peer authentication, or no secret
// store on this desktop: the server then says whether it needs one).
std::optional<std::string> saved_password(const store::EngineChoice& choice) {
  // A failed lookup is only reported, and the server is then tried without a password.
  auto found = store::lookup_password(choice);
  if (!found) {
    std::fprintf(stderr, "%s\n", found.error().c_str());
    return std::nullopt;
  }
  return *found;
}

Result<std::optional<StartingBooks>> open_file(const std::string& database_path) {
  auto connection = store::open_database(database_path);
  if (!connection) return make_error(connection.error());
  StartingBooks books;
  books.file.emplace(std::move(connection).value());
  return std::optional<StartingBooks>(std::move(books));
}

}  // namespace

std::string unreachable_sentence(const store::EngineChoice& choice, const std::string& cause) {
  return "La base de données partagée « " + choice.database + " » sur " + choice.host + " (port " +
         std::to_string(choice.port) + ") n'a pas pu être ouverte.\n\n" + cause +
         "\n\nVous pouvez réessayer, ou travailler sur le fichier local de ce poste (tamarel.db) : rien n'est "
         "perdu ni copié d'une base à l'autre.";
}

Result<std::optional<StartingBooks>> open_starting_books(const AskUnreachable& ask, const std::string& choice_path,
                                                         const std::string& database_path) {
  const store::LoadedChoice loaded = store::read_engine_choice(choice_path);
  if (loaded.damage) std::fprintf(stderr, "%s\n", loaded.damage->c_str());
  const store::EngineChoice& choice = loaded.choice;
  // A damaged choice file is only reported above, and `loaded.choice` still decides the engine
  // here.
  if (choice.engine == store::EngineChoice::Engine::local) return open_file(database_path);
  for (;;) {
    // The password is looked up again on every pass, so a password saved while the question was
    // shown is used by the retry.
    const std::optional<std::string> password = saved_password(choice);
    auto shared = store::open_shared_books(choice, password);
    if (shared) {
      StartingBooks books;
      books.shared.emplace(std::move(shared).value());
      books.password = password;
      return std::optional<StartingBooks>(std::move(books));
    }
    switch (ask(unreachable_sentence(choice, shared.error()))) {
      case UnreachableAnswer::retry:
        continue;
      case UnreachableAnswer::quit:
        // An empty optional rather than an error, so the caller can tell quitting apart from a
        // failure.
        return std::optional<StartingBooks>();
      case UnreachableAnswer::use_local_file:
        // A failed write is only reported: the local file still opens for this session.
        if (auto written = store::write_engine_choice(store::EngineChoice{}, choice_path); !written) {
          std::fprintf(stderr, "%s\n", written.error().c_str());
        }
        return open_file(database_path);
    }
  }
}

}  // namespace app
