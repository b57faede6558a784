// The one calendar of the program: which texts are dates, and the bounds of
// a year. Every command, the books and the reports ask here.
#pragma once

#include <string>
#include <string_view>

namespace core {

// True for "YYYY-MM-DD" naming a real day of the Gregorian calendar, years
// 1900 to 9999: the dates anything in the books may bear.
bool is_valid_date(std::string_view date);

// The same for any year from 0001: a bound of a period that is read, where
// "0001-01-01" means "since the beginning".
bool is_calendar_day(std::string_view date);

// The number of days of `month` (1 to 12) in `year`.
int days_in_month(int year, int month);

// "YYYY-01-01" and "YYYY-12-31".
std::string year_start(int year);
std::string year_end(int year);

// The day before `date`, a day of the calendar after 0001-01-01.
std::string day_before(std::string_view date);

// "JJ/MM/AAAA" for "AAAA-MM-JJ", as the program shows dates; any other text
// (dates are free text in older files) as it stands.
std::string french_date(std::string_view iso);

}  // namespace core
