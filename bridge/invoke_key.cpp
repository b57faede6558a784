/*
 * Makes and checks the invoke key: random bytes become Z85 text, and received keys are compared
 * without stopping at the first difference.
 */
#include "bridge/invoke_key.h"

#include <array>

namespace bridge {

namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
constexpr std::size_t kKeyBytes = 16;

}  // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
  // Nothing partial is produced: any size that is not a multiple of four yields the empty string.
  if (bytes.size() % 4 != 0) return "";
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char group[5];
    // Base-85 digits, most significant first; five digits suffice since 85^5 = 4,437,053,125
    // exceeds 2^32.
    for (int k = 4; k >= 0; --k) {
      group[k] = kZ85Alphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

Result<std::string> generate_invoke_key(const RandomFill& fill) {
  // 16 bytes make four groups, hence 20 characters.
  std::array<std::uint8_t, kKeyBytes> bytes{};
  if (!fill(bytes)) return make_error("failed to generate invoke key");
  return z85_encode(bytes);
}

bool invoke_key_matches(std::string_view received, std::string_view expected) {
  // Only the length can end the comparison early. Otherwise every byte pair is XORed and OR-ed in,
  // so any difference leaves a nonzero result.
  if (received.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(received[i] ^ expected[i]);
  }
  return difference == 0;
}

}  // namespace bridge
