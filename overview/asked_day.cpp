/*
 * Gives the day an overview is drawn for and the calendar months around it, reading every
 * "AAAA-MM-JJ" text by fixed positions: the year from characters 0 to 3, the month from 5 and 6. A
 * Month is built from its first day and the last day that core::days_in_month gives.
 */
#include "overview/asked_day.h"

#include <cstdio>

#include "core/arguments.h"
#include "core/calendar.h"

namespace overview {

namespace {

std::string day_text(int year, int month, int day) {
  char text[11];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// For example, "2026-03-15" gives 3. The text is not checked here, so callers pass days already
// read as dates.
int month_number(std::string_view day) { return std::stoi(std::string(day.substr(5, 2))); }

Month month_at(int year, int month) {
  return {day_text(year, month, 1), day_text(year, month, core::days_in_month(year, month))};
}

}  // namespace

Result<std::string> asked_day(const Json& args, std::string_view today) {
  // Args that are not an object count as giving no date, so the day is `today`.
  const Json* date = args.is_object() ? core::args::optional(args, "date") : nullptr;
  if (date == nullptr) return std::string(today);
  return core::args::date(*date, "La date");
}

int year_of(std::string_view day) { return std::stoi(std::string(day.substr(0, 4))); }

Month month_of(std::string_view day) { return month_at(year_of(day), month_number(day)); }

Month previous_month(const Month& month) {
  const int year = year_of(month.du);
  const int number = month_number(month.du);
  // For example, du "2026-01-01" gives month_at(2025, 12), which is "2025-12-01" to "2025-12-31".
  // March 2024 gives "2024-02-01" to "2024-02-29".
  return number == 1 ? month_at(year - 1, 12) : month_at(year, number - 1);
}

}  // namespace overview
