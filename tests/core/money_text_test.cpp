// Amounts grouped by three, the form the printed reports and the messages use.
#include "core/money_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace core {
namespace {

TEST(GroupThousands, GroupsByThreeFromTheRight) {
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1.000"},
      {1180000, "1.180.000"},
      {-1572, "-1.572"},
      {std::int64_t{1} << 53, "9.007.199.254.740.992"},
      {std::numeric_limits<std::int64_t>::min(), "-9.223.372.036.854.775.808"},
  };
  for (const auto& [amount, expected] : cases) EXPECT_EQ(group_thousands(amount, "."), expected) << amount;
  EXPECT_EQ(group_thousands(1234567, "\u202f"), "1\u202f234\u202f567");
}

}  // namespace
}  // namespace core
