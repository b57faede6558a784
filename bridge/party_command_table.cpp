#include "bridge/party_command_table.h"

#include "parties/commands.h"
#include "store/open_books.h"

namespace bridge {

CommandTable party_commands() {
  CommandTable table;
  for (const auto& [name, command] : parties::session_commands()) {
    table.add_function(
        name,
        [command](store::OpenBooks& books, const Json& args) {
          return books.with_session([&](store::Session& session) { return command(session, args); });
        },
        State<store::OpenBooks>{}, AllArgs{});
  }
  return table;
}

}  // namespace bridge
