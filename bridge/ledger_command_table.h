// The books' commands as the bridge registers them.
#pragma once

#include "bridge/command_table.h"

namespace bridge {

// get_comptes, add_compte, add_piece, update_piece, delete_piece,
// valider_pieces, contrepasser_piece, get_pieces (verifier_journal is
// trade's, which checks the stock as well as the books); each
// takes the open books (store/open_books.h) and reads its own arguments.
CommandTable ledger_commands();

}  // namespace bridge
