// The books' commands as the bridge registers them.
#pragma once

#include "bridge/command_table.h"

namespace bridge {

// get_comptes, add_compte, add_piece, update_piece, delete_piece,
// valider_pieces, contrepasser_piece, get_pieces and cloturer_exercice;
// each runs on the open books (store/open_books.h), whichever engine keeps
// them, and reads its own arguments. verifier_journal is trade's (it adds
// the stock check to the books' own).
CommandTable ledger_commands();

}  // namespace bridge
