/*
 * Implements the argument readers of core::args. optional and member fetch a field, treating JSON
 * null as absent. The typed readers check one value and answer a French sentence built from the
 * caller's label. integer underlies id and amount, which narrow its range further; period,
 * exercice, flag and count read straight from the argument object.
 */
#include "core/arguments.h"

#include <cmath>

#include "core/calendar.h"

namespace core::args {

Result<const Json*> member(const Json& object, const char* key, const std::string& label) {
  if (const Json* value = optional(object, key)) return value;
  return make_error("Champ manquant : " + label + ".");
}

const Json* optional(const Json& object, const char* key) {
  // A non-object argument, such as an array or a string, reads as if every key were missing rather
  // than failing.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Accepts unsigned, signed and float JSON numbers, each bounded by Fcfa::kMax in magnitude; a
// float must also be finite and whole. Example: 12.0 gives 12, while 12.5 and NaN fall through to
// the refusal. Any other JSON value, the string "12" included, is refused.
Result<std::int64_t> integer(const Json& value, const std::string& label) {
  const auto limit = static_cast<double>(Fcfa::kMax);
  if (value.is_number_unsigned()) {
    // The unsigned branch checks only the upper bound, since an unsigned value cannot be negative.
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(Fcfa::kMax)) return value.get<std::int64_t>();
  } else if (value.is_number_integer()) {
    const std::int64_t n = value.get<std::int64_t>();
    if (n >= -Fcfa::kMax && n <= Fcfa::kMax) return n;
  } else if (value.is_number_float()) {
    const double n = value.get<double>();
    if (std::isfinite(n) && std::floor(n) == n && std::fabs(n) <= limit) return static_cast<std::int64_t>(n);
  }
  return make_error(label + " doit être un nombre entier.");
}

Result<std::int64_t> id(const Json& value, const std::string& label) {
  auto number = integer(value, label);
  // A failed integer read is reported with the identifier sentence, not the integer one, so the
  // page sees one message for both cases.
  if (!number || *number < 1) return make_error(label + " doit être un identifiant (nombre entier positif).");
  return *number;
}

Result<Fcfa> amount(const Json& value, const std::string& label) {
  auto number = integer(value, label);
  if (!number || *number < 0) return make_error(label + " doit être un montant en FCFA entiers, positif ou nul.");
  // Dereferences Fcfa::of's result directly, relying on the 0..Fcfa::kMax range already checked.
  return *Fcfa::of(*number);
}

Result<std::string> text(const Json& value, const std::string& label) {
  if (!value.is_string()) return make_error(label + " doit être un texte.");
  const std::string& raw = value.get_ref<const std::string&>();
  // Newlines and carriage returns are trimmed as well as spaces and tabs. A value made only of
  // white space is refused with "est obligatoire".
  const auto first = raw.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return make_error(label + " est obligatoire.");
  const auto last = raw.find_last_not_of(" \t\r\n");
  return raw.substr(first, last - first + 1);
}

Result<std::string> date(const Json& value, const std::string& label) {
  // date needs is_valid_date (years from 1900), whereas period_bound below accepts any calendar
  // day from year 1.
  if (!value.is_string() || !is_valid_date(value.get_ref<const std::string&>())) {
    return make_error(label + " doit être une date valide (AAAA-MM-JJ).");
  }
  return value.get<std::string>();
}

Result<std::string> period_bound(const Json& value, const std::string& label) {
  if (!value.is_string() || !is_calendar_day(value.get_ref<const std::string&>())) {
    return make_error(label + " doit être une date valide (AAAA-MM-JJ).");
  }
  return value.get<std::string>();
}

Result<Period> period(const Json& object) {
  Period read;
  // Reads du and then au with the same steps, writing through each tuple's pointer. The first
  // failing bound stops the loop.
  for (auto [key, label, into] : {std::tuple{"du", "La date de début (du)", &read.du},
                                  std::tuple{"au", "La date de fin (au)", &read.au}}) {
    auto field = member(object, key, label);
    if (!field) return make_error(field.error());
    auto bound = period_bound(**field, label);
    if (!bound) return make_error(bound.error());
    *into = std::move(*bound);
  }
  // Comparing the strings is enough because both are fixed-width YYYY-MM-DD: "2025-02-01" >
  // "2025-01-31".
  if (read.du > read.au) return make_error("La période est inversée : « du » est après « au ».");
  return read;
}

Result<int> exercice(const Json& object) {
  const Json* value = optional(object, "exercice");
  if (value == nullptr) return make_error("L'exercice manque.");
  // exercice must be a JSON integer: a float such as 2026.0 is refused here, even though integer()
  // would accept it.
  if (!value->is_number_integer() || value->get<std::int64_t>() < 1900 || value->get<std::int64_t>() > 9999) {
    return make_error("L'exercice doit être une année (par exemple 2026).");
  }
  return static_cast<int>(value->get<std::int64_t>());
}

Result<bool> flag(const Json& object, const char* key) {
  const Json* value = optional(object, key);
  // Absent or null means false. Any non-boolean, such as 1 or "true", is refused.
  if (value == nullptr) return false;
  if (!value->is_boolean()) return make_error(std::string("« ") + key + " » doit valoir true ou false.");
  return value->get<bool>();
}

Result<std::int64_t> count(const Json& object, const char* key, std::int64_t fallback, std::int64_t low,
                           std::int64_t high) {
  const Json* value = optional(object, key);
  if (value == nullptr) return fallback;
  // Like exercice, count takes only JSON integers. With low 1 and high 100 the refusal ends "entre
  // 1 et 100.".
  if (!value->is_number_integer() || value->get<std::int64_t>() < low || value->get<std::int64_t>() > high) {
    return make_error(std::string("« ") + key + " » doit être un nombre entier entre " + std::to_string(low) +
                      " et " + std::to_string(high) + ".");
  }
  return value->get<std::int64_t>();
}

}  // namespace core::args
