// Which sub-account a supplier or a client posts to. A party has exactly one:
// the account the user chose in the chart (4011001 « Fournisseur Sow »), or
// an account of the chart already named for it that no other party holds,
// or else the next free 4011xxx / 4111xxx, made once.
#pragma once

#include <string>

#include "core/result.h"
#include "parties/party.h"
#include "store/session.h"

namespace parties {

// 4011 or 4111: where the automatic accounts go.
const char* parent_account(Kind kind);

// "Fournisseur Sow" for a supplier called "Sow"; a name that already starts
// with the kind ("Fournisseur Sow") is kept as it is.
std::string account_label(Kind kind, const std::string& raison_sociale);

// On PostgreSQL, waits until no other workstation is choosing a party's
// account (released at the end of the transaction); nothing on SQLite, whose
// writing transaction is already alone. Every creation of a party takes it
// before it looks for a free account.
Result<void> lock_party_creation(store::Session& db);

// The account for a new party that names none: an account of the chart
// under 401 (411 for a client) whose label is the party's name or
// account_label(), held by no party, or else the next free rank under
// parent_account(), added to the chart. Fails when the 999 ranks are taken
// or the chart refuses the account.
Result<std::string> automatic_account(store::Session& db, Kind kind, const std::string& raison_sociale);

// The account `numero` the user chose for a party named `raison_sociale`
// (`party_id` for an existing party, 0 for a new one): it must be a
// sub-account of 401 (411 for a client) and held by no other party; one not
// yet in the chart is added to it with account_label(). Refused in French.
Result<std::string> chosen_account(store::Session& db, Kind kind, const std::string& numero,
                                   const std::string& raison_sociale, std::int64_t party_id);

}  // namespace parties
