// Reading a command's arguments from the page's JSON: the one reader every
// domain uses for ids, amounts, texts, dates, periods, years and cursors,
// each refusal a French sentence naming the field as the page labels it
// (`label`, e.g. "La date", "Le prix unitaire").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/money.h"
#include "core/result.h"

namespace core::args {

// The member `key` of `object`, or "Champ manquant : <label>." when absent
// or null.
Result<const Json*> member(const Json& object, const char* key, const std::string& label);

// The member `key` when present and not null, else nothing.
const Json* optional(const Json& object, const char* key);

// A JSON integer (or a float holding a whole value) within ±2^53:
// "<label> doit être un nombre entier."
Result<std::int64_t> integer(const Json& value, const std::string& label);

// A record's id: an integer ≥ 1 ("<label> doit être un identifiant (nombre
// entier positif).").
Result<std::int64_t> id(const Json& value, const std::string& label);

// Whole francs, zero or more: "<label> doit être un montant en FCFA entiers,
// positif ou nul."
Result<Fcfa> amount(const Json& value, const std::string& label);

// A string whose trimmed text is not empty; answers the trimmed text.
Result<std::string> text(const Json& value, const std::string& label);

// A date the books may bear (core/calendar.h: a real day, years 1900 to
// 9999): "<label> doit être une date valide (AAAA-MM-JJ)."
Result<std::string> date(const Json& value, const std::string& label);

// A bound of a period that is read: any real day from 0001-01-01, so that
// "0001-01-01" to "9999-12-31" reads everything.
Result<std::string> period_bound(const Json& value, const std::string& label);

// A period read by a list: `du` and `au` (period bounds), `du` not after
// `au`: "La période est inversée : « du » est après « au »."
struct Period {
  std::string du, au;
};
Result<Period> period(const Json& object);

// A fiscal year under "exercice": 1900 to 9999.
Result<int> exercice(const Json& object);

// A boolean under `key`, false when absent or null.
Result<bool> flag(const Json& object, const char* key);

// A whole number under `key` within [low, high], `fallback` when absent: a
// page size, a cursor.
Result<std::int64_t> count(const Json& object, const char* key, std::int64_t fallback, std::int64_t low,
                           std::int64_t high);

}  // namespace core::args
