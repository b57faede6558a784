#include "bridge/party_command_table.h"

#include "bridge/books_commands.h"
#include "parties/commands.h"

namespace bridge {

CommandTable party_commands() { return books_commands(parties::session_commands()); }

}  // namespace bridge
