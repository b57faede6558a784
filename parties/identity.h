// The identity of the company whose books these are: set once in
// Paramètres, kept in the books (one row), printed at the head of every
// invoice, report and export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "parties/logo.h"
#include "store/session.h"

namespace parties {

struct Identity {
  std::string raison_sociale;
  std::string forme_juridique;
  std::string ninea;
  std::string rccm;
  std::string adresse;
  std::string telephone;
  std::string regime_tva;
  std::optional<std::int64_t> premier_exercice;
  std::optional<Logo> logo;
};

// The identity, or none while it was never set.
Result<std::optional<Identity>> load_identity(store::Session& db);

// {raison_sociale, forme_juridique, ninea, rccm, adresse, telephone,
// regime_tva, premier_exercice (a year or null), logo (a data URL or null)}.
Json identity_json(const Identity& identity);

// Stores the identity read from `value` (the fields of identity_json; a
// missing `logo` keeps the stored one, null removes it) and answers it as
// identity_json does. Refused in French: no raison sociale, a first
// exercice that is no year, a logo read_logo refuses.
Result<Json> save_identity(store::Session& db, const Json& value);

// The lines printed under the company's name, empty parts left out:
// "SARL — NINEA 0012345 2G3 — RCCM SN-DKR-2020-B-123", then
// "Rue 10, Dakar — Tél. 33 800 00 00".
std::vector<std::string> letterhead_lines(const Identity& identity);

}  // namespace parties
