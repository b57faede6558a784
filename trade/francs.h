// Whole FCFA inside the trade domain: products and ratios without doubles.
//
// Every amount of a purchase, a sale or a stock value is a whole number of
// francs. The ledger refuses sums beyond 2^53 (what a JSON number carries
// exactly), so the trade rules refuse them first, naming what overflowed.
#pragma once

#include <cstdint>
#include <optional>

namespace trade {

using Francs = std::int64_t;

// The largest amount a document or a stock value may reach: 2^53.
inline constexpr Francs kMaxFrancs = Francs{1} << 53;

// `numerator / denominator` rounded to the nearest whole number, halves away
// from zero (2.5 → 3, -2.5 → -3). `denominator` must be positive.
// Empty when the result lies beyond ±2^53.
std::optional<Francs> divide_rounded(__int128 numerator, __int128 denominator);

// a × b, empty when the product lies beyond ±2^53.
std::optional<Francs> multiply(std::int64_t a, std::int64_t b);

// a + b, empty when the sum lies beyond ±2^53.
std::optional<Francs> add(Francs a, Francs b);

}  // namespace trade
