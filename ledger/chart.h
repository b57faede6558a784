// The chart of accounts ("plan comptable"): the SYSCOHADA accounts seeded by
// the migrations and the sub-accounts users add.
#pragma once

#include <string>

#include "core/json_writer.h"
#include "core/result.h"
#include "store/session.h"

namespace ledger {

struct Compte {
  std::string numero;
  std::string intitule;
};

// Every account, ordered by number as text: [{numero, intitule, classe}].
Result<core::WrittenJson> chart_json(store::Session& db);

// Adds a sub-account: digits only (2 to 12), not yet in the chart, extending
// an existing account of at least two digits (4011001 under 4011), with a
// label. Returns {numero, intitule, classe}.
Result<core::WrittenJson> add_compte(store::Session& db, const Compte& compte);

}  // namespace ledger
