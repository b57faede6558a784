// The trade commands (purchases, sales, stock) as the bridge registers them.
#pragma once

#include "bridge/command_table.h"

namespace bridge {

// add_achat_detaille, recevoir_achat, payer_achat, annuler_achat, retourner_achat,
// get_achats_detailles, add_vente, valider_vente, encaisser_vente,
// get_ventes, get_mouvements, get_stock_valorise, ajuster_stock,
// enregistrer_inventaire; each runs on whichever engine keeps the books
// (store::OpenBooks::with_session) and reads its own arguments. Also
// verifier_journal, which adds to the books' check the articles whose
// quantity is not the sum of their movements.
CommandTable trade_commands();

}  // namespace bridge
