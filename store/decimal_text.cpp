#include "store/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace store {

std::string decimal_text(std::int32_t value) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

namespace {

// Lays out the significant digits `digits` (no leading or trailing zeros,
// value = 0.digits * 10^point) as fixed-point text.
std::string fixed_from_digits(std::string_view digits, int point) {
  const int count = static_cast<int>(digits.size());
  if (point <= 0) {
    return "0." + std::string(static_cast<std::size_t>(-point), '0') + std::string(digits);
  }
  if (point >= count) {
    return std::string(digits) + std::string(static_cast<std::size_t>(point - count), '0');
  }
  std::string text(digits.substr(0, static_cast<std::size_t>(point)));
  text += '.';
  text += digits.substr(static_cast<std::size_t>(point));
  return text;
}

}  // namespace

std::string decimal_text(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  // The shortest round-trip digits, in scientific form "d[.ddd]e±XX"; the
  // exponent is then spelled out as zeros, which changes no digit.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

  std::string sign;
  if (text.front() == '-') {
    sign = "-";
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  return sign + fixed_from_digits(digits, exponent + 1);
}

}  // namespace store
