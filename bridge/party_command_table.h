// The commands of suppliers, clients and the company's identity as the
// bridge registers them.
#pragma once

#include "bridge/command_table.h"

namespace bridge {

// get_tiers, add_tiers, update_tiers, delete_tiers, get_identite_entreprise,
// set_identite_entreprise (parties/commands.h); each runs on whichever
// engine keeps the books (store::OpenBooks::with_session).
CommandTable party_commands();

}  // namespace bridge
