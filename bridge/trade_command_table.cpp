#include "bridge/trade_command_table.h"

#include "bridge/books_commands.h"
#include "trade/commands.h"

namespace bridge {

// Every trade command, and verifier_journal with its stock check
// (`stocks_incoherents`), on whichever engine keeps the books.
CommandTable trade_commands() { return books_commands(trade::session_commands()); }

}  // namespace bridge
