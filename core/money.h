// Money: a whole number of francs CFA.
//
// The books never hold a fraction of a franc, so an amount is a 64-bit
// integer. Every amount, sum and product stays within 2^53, the largest range
// in which the REAL columns of the journal store each whole number exactly;
// an addition or a product that would leave it is refused rather than
// rounded.
#pragma once

#include <cstdint>
#include <optional>

namespace core {

class Fcfa {
 public:
  // 2^53: the largest amount or sum the books accept.
  static constexpr std::int64_t kMax = std::int64_t{1} << 53;

  constexpr Fcfa() = default;

  // The amount `francs`, or nothing when it lies outside [-kMax, kMax].
  static constexpr std::optional<Fcfa> of(std::int64_t francs) {
    if (francs < -kMax || francs > kMax) return std::nullopt;
    return Fcfa(francs);
  }

  // A stored REAL value: a whole number within [-kMax, kMax], else nothing
  // (a fraction, a value out of range, infinity or NaN).
  static std::optional<Fcfa> from_double(double value) {
    if (!(value >= -static_cast<double>(kMax) && value <= static_cast<double>(kMax))) return std::nullopt;
    const auto whole = static_cast<std::int64_t>(value);
    if (static_cast<double>(whole) != value) return std::nullopt;
    return Fcfa(whole);
  }

  constexpr std::int64_t francs() const { return francs_; }
  // Exact: every amount within [-kMax, kMax] is a double.
  constexpr double to_double() const { return static_cast<double>(francs_); }

  // The sum, or nothing when it would leave [-kMax, kMax].
  constexpr std::optional<Fcfa> plus(Fcfa other) const { return of(francs_ + other.francs_); }
  constexpr std::optional<Fcfa> minus(Fcfa other) const { return of(francs_ - other.francs_); }
  // The amount times `quantity` (a unit price times a number of units), or
  // nothing when the product would leave [-kMax, kMax]; never wraps.
  constexpr std::optional<Fcfa> times(std::int64_t quantity) const {
    const __int128 product = static_cast<__int128>(francs_) * quantity;
    if (product < -kMax || product > kMax) return std::nullopt;
    return Fcfa(static_cast<std::int64_t>(product));
  }
  // The amount times `numerator` / `denominator`, rounded to the franc,
  // halves away from zero: a rate (times_ratio(1800, 10000) is 18 %) or a
  // mean (a value shared over a quantity: times_ratio(1, quantity)).
  // `denominator` must be positive. The product is exact before the
  // division; nothing when the result would leave [-kMax, kMax]; never wraps.
  constexpr std::optional<Fcfa> times_ratio(std::int64_t numerator, std::int64_t denominator) const {
    if (denominator <= 0) return std::nullopt;
    const __int128 product = static_cast<__int128>(francs_) * numerator;
    const __int128 magnitude = product < 0 ? -product : product;
    __int128 quotient = magnitude / denominator;
    if (2 * (magnitude % denominator) >= denominator) ++quotient;
    if (quotient > kMax) return std::nullopt;
    return Fcfa(static_cast<std::int64_t>(product < 0 ? -quotient : quotient));
  }

  constexpr bool is_zero() const { return francs_ == 0; }
  constexpr bool is_negative() const { return francs_ < 0; }
  friend constexpr bool operator==(Fcfa a, Fcfa b) = default;
  friend constexpr auto operator<=>(Fcfa a, Fcfa b) = default;

 private:
  constexpr explicit Fcfa(std::int64_t francs) : francs_(francs) {}
  std::int64_t francs_ = 0;
};

}  // namespace core
