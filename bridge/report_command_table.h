// The report commands as the bridge registers them.
#pragma once

#include "bridge/command_table.h"

namespace bridge {

// Adds get_balance, get_grand_livre, get_compte_resultat, get_bilan,
// get_etat_stocks and get_journal_achats to `table`;
// each runs on the open books (store::OpenBooks::with_session), on either
// engine, and reads its own arguments.
// exporter_rapport and exporter_facture also take the shell's save dialog
// and answer once the user has chosen where to write.
void add_report_commands(CommandTable& table);

}  // namespace bridge
