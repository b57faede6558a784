// Suppliers and clients: each has its own sub-account of 4011 or 4111,
// the one the user made for it in the chart or else one created the first
// time its name is used (4011001, 4011002, ...).
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "parties/party.h"
#include "store/session.h"

namespace trade {

using Genre = parties::Kind;

struct Tiers {
  std::int64_t id = 0;
  std::string nom;
  std::string compte;
};

// The supplier or client called `nom` (exact text), created with the next
// free sub-account when there is none yet. Fails when the sub-accounts of
// its parent are all taken (999) or the ledger refuses the account.
Result<Tiers> tiers_named(store::Session& db, Genre genre, const std::string& nom);

}  // namespace trade
