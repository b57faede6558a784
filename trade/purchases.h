// Detailed purchases: lines, TVA, a supplier with its sub-account, and the
// states "En attente" → "Reçu" → "Payé" ("Annulé" from "En attente" only,
// "Retourné" once everything went back to the supplier),
// held in the statut column of the purchase's row of achats.
//
// Each function runs inside the caller's transaction (on PostgreSQL it first
// locks the purchase's row and the articles it moves: trade/engine_sql.h) and answers
// {achat: <the purchase>, numero: <voucher number or null>}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"
#include "trade/vouchers.h"

namespace trade {

inline constexpr const char* kEnAttente = "En attente";
inline constexpr const char* kRecu = "Reçu";
inline constexpr const char* kPaye = "Payé";
inline constexpr const char* kAnnule = "Annulé";
inline constexpr const char* kRetourne = "Retourné";

// Stores a purchase {date, fournisseur, reference, description?, taux_tva?,
// lignes} "En attente"; its row of achats holds the total including tax.
Result<Json> add_purchase(store::Session& db, const Json& achat);

// Receives it: stock entries at the line prices, CMUP, the AC voucher.
Result<Json> receive_purchase(store::Session& db, std::int64_t id);

// Pays `montant` (all that remains when absent) by bank or cash on `date`:
// the BQ or CA voucher; "Payé" once nothing remains.
Result<Json> pay_purchase(store::Session& db, std::int64_t id, Moyen moyen, const std::string& date, const Json* montant);

// Sends back to the supplier, on `date`, `lignes` ([{article, quantite}])
// of a purchase "Reçu" or "Payé", or all that is left of it when null (see
// trade/purchase_returns.h). A purchase returned in full becomes
// "Retourné"; one "Reçu" whose return covers what was left to pay becomes
// "Payé". The answer adds `avis`: a French sentence when the supplier now
// owes a credit (returns and payments beyond the purchase), else null.
Result<Json> return_purchase(store::Session& db, std::int64_t id, const std::string& date, const Json* lignes);

// Cancels a purchase still "En attente".
Result<Json> cancel_purchase(store::Session& db, std::int64_t id);

// The detailed purchases dated from `du` to `au` (optionally of one state or
// one id), oldest first.
Result<Json> list_purchases(store::Session& db, const std::string& du, const std::string& au,
                            const std::optional<std::string>& statut, std::optional<std::int64_t> id);

}  // namespace trade
