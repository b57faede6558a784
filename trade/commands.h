// The trade commands as the page calls them: each reads its arguments and
// runs its operation through a session (store/session.h) in one transaction
// (rows, stock movements and voucher together or nothing), answering with
// the document and the voucher number. Refusals are French sentences.
//
//   add_achat_detaille {achat: {date, fournisseur, reference, description?, taux_tva?, lignes}}
//   recevoir_achat {id}            payer_achat {id, moyen, date, montant?}
//   annuler_achat {id}             get_achats_detailles {du, au, statut?, id?}
//   retourner_achat {id, date, lignes?: [{article, quantite}]}
//   add_vente {vente: {date, client, taux_tva?, lignes}}
//   valider_vente {id}             encaisser_vente {id, moyen, date, montant?}
//   get_ventes {du, au}
//   get_mouvements {article?, du, au}      get_stock_valorise {date?}
//   ajuster_stock {article, quantite, motif, date?}
//   enregistrer_inventaire {date, comptages: [{article, quantite}]}
//   get_categories {}              add_categorie {nom}
//   renommer_categorie {id, nom}   supprimer_categorie {id}
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace trade {

// A command on either engine: the local file's session (its connection's
// lock held by the caller) or the server's.
using SessionCommand = Result<Json> (*)(store::Session& db, const Json& args);

// Every trade command with its name, in the order of the list above, with
// verifier_journal before the categories' four: the books' check with
// `stocks_incoherents` ([{article, code, quantite, mouvements}]; `ok` false
// when not empty).
const std::vector<std::pair<std::string, SessionCommand>>& session_commands();

}  // namespace trade
