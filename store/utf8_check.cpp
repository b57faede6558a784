#include "store/utf8_check.h"

#include <cstdint>
#include <cstring>

namespace store {

namespace {

struct SequenceShape {
  int length;                    // total bytes, 0 when the lead byte is never valid
  unsigned char second_min = 0;  // allowed range of the second byte, which rules
  unsigned char second_max = 0;  // out overlong forms, surrogates and > U+10FFFF
};

SequenceShape shape_of(unsigned char lead) {
  if (lead < 0x80) return {1};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0};
}

}  // namespace

std::optional<std::string> find_invalid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Plain ASCII, eight bytes at a time: most stored text is nothing else.
    std::uint64_t word;
    while (i + sizeof word <= bytes.size() && (std::memcpy(&word, bytes.data() + i, sizeof word),
                                               (word & 0x8080808080808080ull) == 0)) {
      i += sizeof word;
    }
    if (i >= bytes.size()) break;
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const SequenceShape shape = shape_of(lead);
    const auto invalid = [&](std::size_t good) {
      return "invalid utf-8 sequence of " + std::to_string(good) + " bytes from index " + std::to_string(i);
    };
    if (shape.length == 0) return invalid(1);

    // `good` counts the bytes that still form the start of a valid sequence.
    std::size_t good = 1;
    for (; good < static_cast<std::size_t>(shape.length); ++good) {
      if (i + good >= bytes.size()) return "incomplete utf-8 byte sequence from index " + std::to_string(i);
      const auto byte = static_cast<unsigned char>(bytes[i + good]);
      const bool fits = good == 1 ? (byte >= shape.second_min && byte <= shape.second_max) : (byte & 0xC0) == 0x80;
      if (!fits) return invalid(good);
    }
    i += good;
  }
  return std::nullopt;
}

}  // namespace store
