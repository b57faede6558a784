// Reading the arguments of the trade commands from the page's JSON, with a
// French sentence for each refusal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "trade/francs.h"

namespace trade::args {

// The member `key` of `object`, or an error naming `label` when absent.
Result<const Json*> member(const Json& object, const char* key, const std::string& label);

// A JSON integer (no fraction, no exponent beyond whole values) within ±2^53.
Result<std::int64_t> integer(const Json& value, const std::string& label);

// Whole francs: an integer ≥ 0 ("Le prix unitaire doit être un montant en FCFA entiers.").
Result<Francs> francs(const Json& value, const std::string& label);

// A string whose trimmed text is not empty; returns the trimmed text.
Result<std::string> text(const Json& value, const std::string& label);

// A calendar date "YYYY-MM-DD" of the years 1900 to 9999, as the books take.
Result<std::string> date(const Json& value, const std::string& label);

// A bound of a period read by a list: any calendar day from 0001-01-01, so
// that "0001-01-01" to "9999-12-31" reads everything.
Result<std::string> period_bound(const Json& value, const std::string& label);

// The object `object[key]` when present and not null, else nothing.
const Json* optional(const Json& object, const char* key);

}  // namespace trade::args
