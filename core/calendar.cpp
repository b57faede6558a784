/*
 * Checks and reshapes ISO YYYY-MM-DD dates. is_calendar_day parses the fixed-width text digit by
 * digit and validates it against days_in_month's Gregorian leap rule. The other helpers build or
 * convert date texts with snprintf.
 */
#include "core/calendar.h"

#include <cstdio>
#include <string>

namespace core {

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Leap years are divisible by 4 but not by 100, or else by 400, so February has 28 days in 1900
  // and 29 in 2000.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The year test compares the first four characters as text, which works because is_calendar_day
// has already required them to be digits.
bool is_valid_date(std::string_view date) { return is_calendar_day(date) && date.substr(0, 4) >= "1900"; }

bool is_calendar_day(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (date[i] < '0' || date[i] > '9') return false;
  }
  auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (date[i] - '0');
    return value;
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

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

std::string day_before(std::string_view date) {
  int year = std::stoi(std::string(date.substr(0, 4)));
  int month = std::stoi(std::string(date.substr(5, 2)));
  int day = std::stoi(std::string(date.substr(8, 2))) - 1;
  // Stepping back from day 1 moves to the previous month's last day, and from January to December
  // of the year before: 2024-03-01 gives 2024-02-29.
  if (day == 0) {
    if (--month == 0) {
      month = 12;
      --year;
    }
    day = days_in_month(year, month);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string french_date(std::string_view iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::string(iso);
  std::string shown;
  shown.append(iso.substr(8, 2)).append("/").append(iso.substr(5, 2)).append("/").append(iso.substr(0, 4));
  return shown;
}

}  // namespace core
