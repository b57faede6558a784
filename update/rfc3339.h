// RFC 3339 timestamps: the manifest's "pub_date" and its text form in the
// update-available event.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace update {

// A calendar date and time with the UTC offset it was written with.
struct Timestamp {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  std::uint32_t nanosecond = 0;
  int offset_seconds = 0;  // east of UTC
};

// Parses "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)" ("T" and "Z" in
// either case). Fails with a description naming the faulty component.
Result<Timestamp> parse_rfc3339(std::string_view text);

// The fixed text form used in events: date, time of day with at least one
// fraction digit, and the offset with seconds, separated by single spaces,
// e.g. "2026-05-01 12:00:00.0 +00:00:00".
std::string format_timestamp(const Timestamp& t);

}  // namespace update
