// The overview commands (dashboard and notifications) as the bridge
// registers them.
#pragma once

#include "bridge/command_table.h"

namespace bridge {

// Adds tableau_de_bord and notifications to `table`; each runs on the open
// books (store::OpenBooks::with_session), on either engine, for the day the
// page names or else today on the workstation's clock.
void add_overview_commands(CommandTable& table);

}  // namespace bridge
