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

}  // namespace
}  // namespace core
