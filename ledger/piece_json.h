// Reading the page's JSON arguments into the ledger's records, with French
// refusals. Amounts are JSON numbers holding whole francs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "ledger/piece.h"

namespace ledger {

// {date, journal, libelle, reference?, lignes: [{compte, libelle?, debit?,
// credit?}]}; a missing amount is 0, a missing text is empty. Refuses a
// fraction, a negative amount, an amount beyond 2^53 or a value of the wrong
// kind, naming the field or the line.
Result<Piece> piece_from_json(const Json& value);

// A voucher id (core::args::id): "La pièce doit être un identifiant (nombre
// entier positif)."
Result<std::int64_t> id_from_json(const Json& value);

// A non-empty array of voucher ids.
Result<std::vector<std::int64_t>> ids_from_json(const Json& value);

// A text field: a JSON string, or a refusal naming `what`.
Result<std::string> text_from_json(const Json& value, const std::string& what);

}  // namespace ledger
