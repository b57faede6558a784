// Publication times: RFC 3339 in, the fixed text form out.
#include <gtest/gtest.h>

#include "update/rfc3339.h"

namespace {

// The output always shows the offset with seconds and at least one fraction digit ("12:00:00.0"),
// and trailing zeros are trimmed (".1200" becomes ".12"). Lowercase 't' and 'z' are accepted, and
// "-00:00" is printed as "+00:00:00".
TEST(Rfc3339, ParsesAndFormatsTimestamps) {
  const std::pair<const char*, const char*> cases[] = {
      {"2026-05-01T12:00:00Z", "2026-05-01 12:00:00.0 +00:00:00"},
      {"2026-05-01t12:00:00z", "2026-05-01 12:00:00.0 +00:00:00"},
      {"2024-02-29T23:59:59.5+01:30", "2024-02-29 23:59:59.5 +01:30:00"},
      {"2026-01-02T03:04:05.123456789-05:00", "2026-01-02 03:04:05.123456789 -05:00:00"},
      {"2026-01-02T03:04:05.1200-00:00", "2026-01-02 03:04:05.12 +00:00:00"},
  };
  for (auto [in, out] : cases) {
    auto t = update::parse_rfc3339(in);
    ASSERT_TRUE(t) << in << ": " << t.error();
    EXPECT_EQ(update::format_timestamp(*t), out) << in;
  }
}

// Each row fails on the first part it cannot read. A date alone fails on the missing 'T'. 2025 is
// not a leap year, so 29 February is out of range. Hour 24 is refused, a missing offset or an
// empty fraction cannot be parsed, and anything after the offset is trailing input.
TEST(Rfc3339, RefusesWhatIsNotATimestamp) {
  const std::pair<const char*, const char*> cases[] = {
      {"2026-05-01", "a character literal was not valid"},
      {"2026-13-01T00:00:00Z", "the 'month' component is out of range"},
      {"2025-02-29T00:00:00Z", "the 'day' component is out of range"},
      {"2026-05-01T24:00:00Z", "the 'hour' component is out of range"},
      {"2026-05-01T12:00:00", "the 'offset hour' component could not be parsed"},
      {"2026-05-01T12:00:00.Z", "the 'subsecond' component could not be parsed"},
      {"2026-05-01T12:00:00Zjunk", "unexpected trailing characters; the end of input was expected"},
      {"yesterday", "the 'year' component could not be parsed"},
  };
  for (auto [in, error] : cases) {
    auto t = update::parse_rfc3339(in);
    ASSERT_FALSE(t) << in;
    EXPECT_EQ(t.error(), error) << in;
  }
}

}  // namespace
