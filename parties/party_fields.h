// The page's form of a party read into its fields, with every refusal in
// French naming the field.
#pragma once

#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "parties/party.h"

namespace parties {

// What the page sends to create or change a party.
struct PartyForm {
  Kind kind = Kind::fournisseur;
  PartyFields fields;
  std::optional<std::string> compte;  // the account the user chose, if any
};

// Reads {genre, raison_sociale, ninea?, rccm?, adresse?, telephone?, email?,
// conditions_paiement?, compte?}: texts trimmed, the raison sociale
// required, an e-mail of the form nom@domaine, an empty account read as none.
Result<PartyForm> read_party_form(const Json& value);

// A text field of `object`, trimmed; "" when absent or null. Refuses a
// value that is not text, naming `label`.
Result<std::string> optional_text(const Json& object, const char* key, const std::string& label);

}  // namespace parties
