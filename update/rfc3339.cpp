/*
 * Parses and formats RFC 3339 timestamps. parse_rfc3339 scans forward once through fixed-width
 * digit fields and separators with read_digits and expect. It checks each field's range as soon as
 * the field is read and names the first faulty component in its error. format_timestamp writes the
 * fields back in a space-separated form, with the offset spelled out to seconds.
 */
#include "update/rfc3339.h"

#include <cstdio>

namespace update {
namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be within 1..12 to index the table, which parse_rfc3339 ensures by
  // checking the month before the day.
  return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

// Reads exactly `width` digits at `pos` into `out`.
bool read_digits(std::string_view s, std::size_t& pos, std::size_t width, int& out) {
  // pos advances only on success. On failure, out may hold a partial value, but callers then
  // return an error without using it.
  if (pos + width > s.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < width; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += width;
  return true;
}

// Matches a, or also b when b is nonzero. The default 0 means only a is accepted, as in the '-'
// and ':' separators.
bool expect(std::string_view s, std::size_t& pos, char a, char b = 0) {
  if (pos >= s.size() || (s[pos] != a && (b == 0 || s[pos] != b))) return false;
  ++pos;
  return true;
}

Error unparsable(const char* component) {
  return Error{std::string("the '") + component + "' component could not be parsed"};
}
Error out_of_range(const char* component) {
  return Error{std::string("the '") + component + "' component is out of range"};
}

}  // namespace

Result<Timestamp> parse_rfc3339(std::string_view s) {
  Timestamp t;
  std::size_t pos = 0;
  if (!read_digits(s, pos, 4, t.year) || !expect(s, pos, '-')) return unparsable("year");
  if (!read_digits(s, pos, 2, t.month) || !expect(s, pos, '-')) return unparsable("month");
  if (t.month < 1 || t.month > 12) return out_of_range("month");
  if (!read_digits(s, pos, 2, t.day)) return unparsable("day");
  // The day is checked against the real month length: 2023-02-29 is out of range, 2024-02-29
  // passes.
  if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return out_of_range("day");
  if (!expect(s, pos, 'T', 't')) return Error{"a character literal was not valid"};
  if (!read_digits(s, pos, 2, t.hour) || !expect(s, pos, ':')) return unparsable("hour");
  if (t.hour > 23) return out_of_range("hour");
  if (!read_digits(s, pos, 2, t.minute) || !expect(s, pos, ':')) return unparsable("minute");
  if (t.minute > 59) return out_of_range("minute");
  if (!read_digits(s, pos, 2, t.second)) return unparsable("second");
  // The limit is 59, so a leap second written as :60 is refused.
  if (t.second > 59) return out_of_range("second");
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    std::size_t digits = 0;
    std::uint32_t nanos = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Only the first nine fraction digits are kept, and any further digits are consumed but
      // dropped. The padding loop below turns ".5" into 500000000 nanoseconds.
      if (digits < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(s[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return unparsable("subsecond");
    for (std::size_t i = digits; i < 9; ++i) nanos *= 10;
    t.nanosecond = nanos;
  }
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int sign = s[pos] == '-' ? -1 : 1;
    ++pos;
    int hours = 0, minutes = 0;
    if (!read_digits(s, pos, 2, hours) || !expect(s, pos, ':')) return unparsable("offset hour");
    if (hours > 23) return out_of_range("offset hour");
    if (!read_digits(s, pos, 2, minutes)) return unparsable("offset minute");
    if (minutes > 59) return out_of_range("offset minute");
    // East of UTC is positive: "-05:30" gives -(5*3600 + 30*60) = -19800.
    t.offset_seconds = sign * (hours * 3600 + minutes * 60);
  } else {
    // A missing or unrecognised offset is reported as the offset hour component.
    return unparsable("offset hour");
  }
  if (pos != s.size()) return Error{"unexpected trailing characters; the end of input was expected"};
  return t;
}

std::string format_timestamp(const Timestamp& t) {
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, "%09u", t.nanosecond);
  // Trailing zeros are trimmed but one digit is always kept: 500000000 prints as "5", and 0 prints
  // as "0".
  std::string frac(fraction);
  while (frac.size() > 1 && frac.back() == '0') frac.pop_back();
  // The magnitude is split into hours, minutes and seconds with the sign printed separately, so
  // -19800 prints as "-05:30:00".
  int offset = t.offset_seconds < 0 ? -t.offset_seconds : t.offset_seconds;
  char out[96];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d.%s %c%02d:%02d:%02d", t.year,
                t.month, t.day, t.hour, t.minute, t.second, frac.c_str(),
                t.offset_seconds < 0 ? '-' : '+', offset / 3600, (offset / 60) % 60, offset % 60);
  return out;
}

}  // namespace update
