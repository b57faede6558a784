// The checked products of an amount: exact within ±2^53, refused beyond,
// never wrapped, whatever the quantity.
#include "core/money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace core {
namespace {

TEST(Fcfa, TimesIsExactWithinTheLimitAndEmptyBeyond) {
  constexpr std::int64_t kMax = Fcfa::kMax;
  constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t price, quantity;
    std::optional<std::int64_t> product;
  } cases[] = {
      {1500, 12, 18000},
      {1500, -3, -4500},
      {-1500, -3, 4500},
      {kMax, 1, kMax},
      {kMax, -1, -kMax},
      {kMax, 0, 0},
      {kMax, 2, std::nullopt},
      {kMax / 2 + 1, 2, std::nullopt},
      {4194304, 2147483648, kMax},
      {4194305, 2147483647, std::nullopt},
      {kMax, kInt64Max, std::nullopt},   // wraps to a small or negative number in 64 bits
      {-kMax, std::numeric_limits<std::int64_t>::min(), std::nullopt},
      {1024, 8796093022208, kMax},
      {1024, 8796093022209, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto product = Fcfa::of(c.price)->times(c.quantity);
    ASSERT_EQ(product.has_value(), c.product.has_value()) << c.price << " × " << c.quantity;
    if (product) EXPECT_EQ(product->francs(), *c.product) << c.price << " × " << c.quantity;
  }
}

// A rate or a mean: rounded once to the franc, halves away from zero, on
// the exact product (a rate of 18 % on an amount near the limit does not
// overflow on the way), and empty only when the result itself leaves the
// range or the denominator is not positive.
TEST(Fcfa, TimesRatioRoundsHalvesAwayFromZeroOnTheExactProduct) {
  constexpr std::int64_t kMax = Fcfa::kMax;
  const struct {
    std::int64_t amount, numerator, denominator;
    std::optional<std::int64_t> result;
  } cases[] = {
      {4'000'000, 1800, 10000, 720'000},
      {25, 1800, 10000, 5},     // 4.5 → 5
      {24, 1800, 10000, 4},     // 4.32 → 4
      {-25, 1800, 10000, -5},   // -4.5 → -5
      {-24, 1800, 10000, -4},
      {2, 1925, 10000, 0},      // 0.385 → 0
      {5, 1, 2, 3},             // 2.5 → 3
      {-5, 1, 2, -3},
      {400'000, 1, 3, 133'333},
      {kMax, 1800, 10000, 1'621'295'865'853'379},  // 2^53 × 18 % = …378.56 (the product alone is beyond 2^53)
      {kMax, 3, 2, std::nullopt},
      {-kMax, 3, 2, std::nullopt},
      {kMax, 1, 1, kMax},
      {10, 1, 0, std::nullopt},
      {10, 1, -2, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto result = Fcfa::of(c.amount)->times_ratio(c.numerator, c.denominator);
    ASSERT_EQ(result.has_value(), c.result.has_value()) << c.amount << " × " << c.numerator << " / " << c.denominator;
    if (result) EXPECT_EQ(result->francs(), *c.result) << c.amount << " × " << c.numerator << " / " << c.denominator;
  }
}

}  // namespace
}  // namespace core
