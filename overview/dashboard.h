// The dashboard's command: the books' figures as of one day.
#pragma once

#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace overview {

// How many vouchers "Dernières transactions" lists.
inline constexpr int kLatestCount = 8;

// tableau_de_bord: {date?} -> {date,
//   mois: {du, au, chiffre_affaires, achats},
//   mois_precedent: {du, au, chiffre_affaires, achats},
//   exercice: {annee, du, au, resultat},
//   articles: {nombre, alertes},
//   transactions: [{date, numero, type, libelle, montant}],
//   vide}
// `date` defaults to `today`. The month's figures and the exercice's
// résultat (crédit − débit of classes 6 to 8, as the Compte de résultat's
// XI) count validated vouchers dated from the first day of the month (of
// the year) to that day; the previous month is counted whole. An article
// is in alert below its threshold (seuil_min), not at it. `vide` is true
// when the books hold no article, voucher, purchase or sale at all.
// Refuses a malformed date; a read failure is the store's text after
// "Impossible de lire le journal : ".
Result<Json> tableau_de_bord(store::Session& db, const Json& args, std::string_view today);

}  // namespace overview
