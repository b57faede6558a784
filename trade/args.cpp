/*
 * Turns JSON values from the page into typed command arguments, each returning a Result whose
 * error is a French sentence built around the caller's label. member and optional locate a key,
 * treating a null value as absent. integer, francs, text, date and period_bound then check the
 * value that was found.
 */
#include "trade/args.h"

#include <cmath>

#include "core/calendar.h"

namespace trade::args {

Result<const Json*> member(const Json& object, const char* key, const std::string& label) {
  if (object.is_object()) {
    const auto it = object.find(key);
    if (it != object.end() && !it->is_null()) return &*it;
  }
  return make_error("Champ manquant : " + label + ".");
}

Result<std::int64_t> integer(const Json& value, const std::string& label) {
  if (value.is_number_integer()) {
    // The magnitude is taken as a double so both unsigned and signed JSON integers are compared
    // with kMaxFrancs before being read as int64.
    const auto n = value.is_number_unsigned() ? static_cast<double>(value.get<std::uint64_t>()) : static_cast<double>(value.get<std::int64_t>());
    if (std::fabs(n) <= static_cast<double>(kMaxFrancs)) return value.get<std::int64_t>();
  } else if (value.is_number_float()) {
    const double n = value.get<double>();
    if (std::isfinite(n) && std::floor(n) == n && std::fabs(n) <= static_cast<double>(kMaxFrancs)) {
      return static_cast<std::int64_t>(n);
    }
  }
  return make_error(label + " doit être un nombre entier.");
}

Result<Francs> francs(const Json& value, const std::string& label) {
  auto amount = integer(value, label);
  // A non-integer and a negative value both get this montant sentence instead of integer's
  // sentence.
  if (!amount || *amount < 0) return make_error(label + " doit être un montant en FCFA entiers, positif ou nul.");
  return *amount;
}

Result<std::string> text(const Json& value, const std::string& label) {
  if (!value.is_string()) return make_error(label + " doit être un texte.");
  const std::string& raw = value.get_ref<const std::string&>();
  // Trims spaces, tabs, CR and LF at both ends: "  ab \n" has first 2 and last 3, giving substr(2,
  // 2) == "ab". All-blank text counts as missing.
  const auto first = raw.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return make_error(label + " est obligatoire.");
  const auto last = raw.find_last_not_of(" \t\r\n");
  return raw.substr(first, last - first + 1);
}

Result<std::string> period_bound(const Json& value, const std::string& label) {
  // Checked with is_calendar_day rather than is_valid_date, so bounds outside the books' years are
  // accepted.
  if (!value.is_string() || !core::is_calendar_day(value.get_ref<const std::string&>())) {
    return make_error(label + " doit être une date valide (AAAA-MM-JJ).");
  }
  return value.get<std::string>();
}

Result<std::string> date(const Json& value, const std::string& label) {
  // One calendar for the whole program: the books' (years 1900 to 9999).
  if (!value.is_string() || !core::is_valid_date(value.get_ref<const std::string&>())) {
    return make_error(label + " doit être une date valide (AAAA-MM-JJ).");
  }
  return value.get<std::string>();
}

const Json* optional(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  // A null member is treated as absent, as member does.
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace trade::args
