/*
 * Draws 16 random bytes, stamps the version-4 and variant bits, and spells the bytes as 32
 * lower-case hex digits in 8-4-4-4-12 groups.
 */
#include "bridge/uuid.h"

#include <array>
#include <cstdint>

namespace bridge {

Result<std::string> random_uuid_v4(const RandomFill& fill) {
  std::array<std::uint8_t, 16> bytes{};
  if (!fill(bytes)) return make_error("failed to draw a random name");
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A hyphen goes before bytes 4, 6, 8 and 10, giving 36 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace bridge
