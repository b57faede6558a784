#include "bridge/trade_command_table.h"

#include "store/open_books.h"
#include "trade/commands.h"

namespace bridge {

// Every trade command, and verifier_journal with its stock check
// (`stocks_incoherents`), on whichever engine keeps the books.
CommandTable trade_commands() {
  CommandTable table;
  for (const auto& [name, command] : trade::session_commands()) {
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
