// Reading the report commands' arguments, with a French sentence for each
// refusal (the page shows it as it is).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace reports {

// A calendar date "YYYY-MM-DD" under `key`; `fallback` when the key is
// absent or null and a fallback is given.
Result<std::string> date_arg(const Json& args, const char* key, std::optional<std::string> fallback = std::nullopt);

// An exercice (a calendar year, 1900 to 9999) under "exercice".
Result<int> exercice_arg(const Json& args);

// A boolean under `key`, false when absent or null.
Result<bool> flag_arg(const Json& args, const char* key);

// A text under `key`, nothing when absent or null.
Result<std::optional<std::string>> text_arg(const Json& args, const char* key);

// A whole number under `key` within [low, high], `fallback` when absent.
Result<std::int64_t> count_arg(const Json& args, const char* key, std::int64_t fallback, std::int64_t low,
                               std::int64_t high);

// True for a real calendar date written "YYYY-MM-DD".
bool is_calendar_date(const std::string& text);

// "YYYY-01-01" and "YYYY-12-31".
std::string year_start(int year);
std::string year_end(int year);

}  // namespace reports
