/*
 * Exact franc arithmetic through 128-bit intermediates, each result checked against ±2^53 before
 * it is narrowed back to 64 bits.
 */
#include "trade/francs.h"

namespace trade {

namespace {

std::optional<Francs> within_limit(__int128 value) {
  if (value > kMaxFrancs || value < -static_cast<__int128>(kMaxFrancs)) return std::nullopt;
  return static_cast<Francs>(value);
}

}  // namespace

std::optional<Francs> divide_rounded(__int128 numerator, __int128 denominator) {
  const bool negative = numerator < 0;
  const __int128 magnitude = negative ? -numerator : numerator;
  __int128 quotient = magnitude / denominator;
  // Rounds up when twice the remainder reaches the divisor: 7 / 2 gives 3 rest 1, and 2 ≥ 2, so 4;
  // −7 / 2 gives −4.
  if (2 * (magnitude % denominator) >= denominator) ++quotient;
  return within_limit(negative ? -quotient : quotient);
}

std::optional<Francs> multiply(std::int64_t a, std::int64_t b) {
  return within_limit(static_cast<__int128>(a) * b);
}

std::optional<Francs> add(Francs a, Francs b) { return within_limit(static_cast<__int128>(a) + b); }

}  // namespace trade
