// The report commands' arguments (see arguments.h).
#include "reports/arguments.h"

#include <cstdio>

namespace reports {

// The shape is checked first (exactly ten characters, dashes at 4 and 7, digits everywhere else),
// so the stoi calls below only ever read digits. The day is then bounded by its month's length,
// February getting 29 in a leap year: "2024-02-29" passes, while "2100-02-29" fails because 2100
// is divisible by 100 but not by 400.
bool is_calendar_date(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)),
            day = std::stoi(text.substr(8, 2));
  // Months 00 and 13 are refused here, before kDays is indexed, so month - 1 always lies in 0..11.
  if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Only an absent or null key uses the fallback. A value that is present but is not text, or is not
// a real date, is refused even when a fallback was given.
Result<std::string> date_arg(const Json& args, const char* key, std::optional<std::string> fallback) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) {
    if (fallback) return *fallback;
    return make_error(std::string("La date « ") + key + " » manque.");
  }
  if (!it->is_string() || !is_calendar_date(it->get<std::string>())) {
    return make_error(std::string("La date « ") + key + " » n'est pas une date valide (AAAA-MM-JJ).");
  }
  return it->get<std::string>();
}

Result<int> exercice_arg(const Json& args) {
  const auto it = args.find("exercice");
  if (it == args.end() || it->is_null()) return make_error("L'exercice manque.");
  // Only JSON integers pass, so 2026.5 and "2026" are refused. The range is checked before the
  // narrowing cast, so the conversion to int cannot overflow.
  if (!it->is_number_integer() || it->get<std::int64_t>() < 1900 || it->get<std::int64_t>() > 9999) {
    return make_error("L'exercice doit être une année (par exemple 2026).");
  }
  return static_cast<int>(it->get<std::int64_t>());
}

Result<bool> flag_arg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return false;
  if (!it->is_boolean()) return make_error(std::string("« ") + key + " » doit valoir true ou false.");
  return it->get<bool>();
}

Result<std::optional<std::string>> text_arg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return make_error(std::string("« ") + key + " » doit être un texte.");
  return std::optional<std::string>{it->get<std::string>()};
}

// An absent or null key gives `fallback` as it is, without checking it against [low, high]. A
// present value outside the bounds gets a refusal that names both bounds.
Result<std::int64_t> count_arg(const Json& args, const char* key, std::int64_t fallback, std::int64_t low,
                               std::int64_t high) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return fallback;
  if (!it->is_number_integer() || it->get<std::int64_t>() < low || it->get<std::int64_t>() > high) {
    return make_error(std::string("« ") + key + " » doit être un nombre entier entre " + std::to_string(low) +
                      " et " + std::to_string(high) + ".");
  }
  return it->get<std::int64_t>();
}

// %04d pads the year to four digits, so 999 gives "0999-01-01".
std::string year_start(int year) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-01-01", year);
  return text;
}

std::string year_end(int year) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-12-31", year);
  return text;
}

}  // namespace reports
