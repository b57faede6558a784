// The suppliers and clients kept in the books: listed, created, changed and
// deleted while no document or voucher uses them. Each function works on
// either engine through a session and writes inside the caller's
// transaction; refusals are French sentences.
#pragma once

#include <cstdint>
#include <optional>

#include "core/json.h"
#include "core/result.h"
#include "parties/party.h"
#include "parties/party_fields.h"
#include "store/session.h"

namespace parties {

// Every party of `kind` (all when none), by name: [{id, genre,
// raison_sociale, ninea, rccm, adresse, telephone, email,
// conditions_paiement, compte, utilise}], `utilise` true when a document or
// a voucher names it (it cannot be deleted).
Result<Json> list_parties(store::Session& db, std::optional<Kind> kind);

// A new party: its account is the one the form names (party_account.h
// chosen_account) or the automatic one. Refused when a party of the same
// kind already has the name. Answers the party as list_parties shows it.
Result<Json> create_party(store::Session& db, const PartyForm& form);

// Party `id` with the form's fields. Its kind does not change; its account
// changes only while nothing uses the party. Answers the party.
Result<Json> edit_party(store::Session& db, std::int64_t id, const PartyForm& form);

// Deletes party `id`, refused while a purchase, a sale or a voucher uses it.
// Its account stays in the chart. Answers {id}.
Result<Json> delete_party(store::Session& db, std::int64_t id);

}  // namespace parties
