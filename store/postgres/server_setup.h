// "Préparer le serveur": what the administrator of a shared server runs
// once, logged in as the owner of the tables (tamarel_proprietaire in the
// README's setup), and again after each update of the program. The
// workstations' logins, members of tamarel_poste, may not change the schema
// (store/postgres/migration.h refuses them a database behind the program).
#pragma once

#include <string>

#include "core/result.h"
#include "store/postgres/connection.h"

namespace store::postgres {

// The workstations' group role that step 0011 gives the data rights to.
inline constexpr const char* kWorkstationRole = "tamarel_poste";

// Brings the schema up to date, gives tamarel_poste its rights over every
// table and function there is now (step 0011's tamarel_droits_postes()),
// and answers a French sentence saying what remains to do (create the role,
// or the workstations' logins). Refuses, with a French sentence and nothing
// changed, a login that may not change the schema (may_change_schema).
Result<std::string> prepare_server(Connection& connection);

}  // namespace store::postgres
