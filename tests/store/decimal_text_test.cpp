// Numbers become the decimal text the add commands bind: shortest form that
// reads back exactly, never an exponent, no fraction for whole values.
#include "store/decimal_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct DoubleCase {
  double value;
  const char* text;
};

// 9007199254740993.0 is 2^53 + 1, which no double holds: the literal rounds to 2^53, so the text
// is 9007199254740992.
TEST(DecimalText, WritesDoublesInFullShortestForm) {
  const DoubleCase cases[] = {
      {1500.0, "1500"},
      {0.1, "0.1"},
      {0.0, "0"},
      {-0.5, "-0.5"},
      {12.25, "12.25"},
      {1e-7, "0.0000001"},
      {1.5e-7, "0.00000015"},
      {1e21, "1000000000000000000000"},
      {1.25e22, "12500000000000000000000"},
      {123456.789, "123456.789"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2147483648.0, "-2147483648"},
      {9007199254740993.0, "9007199254740992"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::decimal_text(c.value), c.text) << c.value;
  }
  // The smallest double: every one of its zeros is written out.
  EXPECT_EQ(store::decimal_text(5e-324), "0." + std::string(323, '0') + "5");
}

TEST(DecimalText, EveryTextReadsBackToTheSameDouble) {
  // DBL_MAX writes a digit string over 300 long, and 1e15 + 0.5 keeps its fraction at the edge of
  // what a double can hold; each must read back to the very same double.
  const double values[] = {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-300, DBL_MAX, DBL_MIN, 5e-324, -123.456e100, 1e15 + 0.5};
  for (double value : values) {
    const std::string text = store::decimal_text(value);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

TEST(DecimalText, NonFiniteValuesHaveNoDigits) {
  EXPECT_EQ(store::decimal_text(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(store::decimal_text(-std::numeric_limits<double>::infinity()), "-inf");
  // A NaN compares unequal to itself, so only its text can be checked.
  EXPECT_EQ(store::decimal_text(std::nan("")), "nan");
}

TEST(DecimalText, WritesInt32AsPlainDigits) {
  EXPECT_EQ(store::decimal_text(std::int32_t{0}), "0");
  EXPECT_EQ(store::decimal_text(std::int32_t{-5}), "-5");
  EXPECT_EQ(store::decimal_text(std::numeric_limits<std::int32_t>::max()), "2147483647");
  // The minimum, whose negation overflows int32, must still be written as plain digits.
  EXPECT_EQ(store::decimal_text(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

}  // namespace
