// Commands of the books as the bridge registers them: each runs on whichever
// engine keeps the books (store::OpenBooks::with_session) and reads its own
// arguments.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bridge/command_table.h"
#include "store/open_books.h"

namespace bridge {

// The handler of `command(session, args)` on the open books.
template <class Command>
auto on_books(Command command) {
  return [command](store::OpenBooks& books, const Json& args) {
    return books.with_session([&](store::Session& session) { return command(session, args); });
  };
}

// A domain's list of commands, each on the open books.
template <class Command>
CommandTable books_commands(const std::vector<std::pair<std::string, Command>>& commands) {
  CommandTable table;
  for (const auto& [name, command] : commands) table.add_function(name, on_books(command), State<store::OpenBooks>{}, AllArgs{});
  return table;
}

}  // namespace bridge
