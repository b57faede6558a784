// The commands of suppliers, clients and the company's identity as the page
// calls them, on either engine; each write is one transaction. Refusals are
// French sentences.
//
//   get_tiers {genre?}                 add_tiers {tiers: {genre, raison_sociale, ..., compte?}}
//   update_tiers {id, tiers: {...}}    delete_tiers {id}
//   get_identite_entreprise {}         set_identite_entreprise {identite: {...}}
//
// get_identite_entreprise answers null while the identity was never set (the
// page then asks for it at start).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace parties {

using SessionCommand = Result<Json> (*)(store::Session& db, const Json& args);

// Every command above with its name.
const std::vector<std::pair<std::string, SessionCommand>>& session_commands();

}  // namespace parties
