// The day before a date, across the ends of months, years and February.
#include "core/calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(Calendar, TheDayBeforeCrossesMonthsYearsAndLeapDays) {
  const struct {
    const char* date;
    const char* before;
  } cases[] = {
      {"2026-03-15", "2026-03-14"}, {"2026-03-01", "2026-02-28"}, {"2028-03-01", "2028-02-29"},
      {"2000-03-01", "2000-02-29"}, {"1900-03-01", "1900-02-28"}, {"2026-01-01", "2025-12-31"},
      {"2026-05-01", "2026-04-30"}, {"0001-01-02", "0001-01-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::day_before(c.date), c.before) << c.date;
}

}  // namespace
