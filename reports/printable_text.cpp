/*
 * Rewrites text so every character can be put in a PDF: after repair to well-formed UTF-8, each
 * sequence is decoded from its lead byte, and noncharacters and controls other than tab, newline
 * and carriage return become U+FFFD while the rest is copied unchanged.
 */
#include "reports/printable_text.h"

#include <cstdint>

#include "core/utf8.h"

namespace reports {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_noncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

bool is_control(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r') return false;
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t code_point(std::string_view text, std::size_t at, int length) {
  const auto byte = [&](int i) { return static_cast<char32_t>(static_cast<std::uint8_t>(text[at + i])); };
  if (length == 1) return byte(0);
  // The lead byte keeps 7 - length bits: for "é" (C3 A9), 0xC3 & 0x1F = 0x03, then (0x03 << 6) |
  // 0x29 = 0xE9.
  char32_t c = byte(0) & (0x7F >> length);
  for (int i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

// Only lead bytes reach here, since the text is already well-formed.
int sequence_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::string printable_text(std::string_view text) {
  const std::string valid = core::repair_utf8(text);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t at = 0; at < valid.size();) {
    const int length = sequence_length(static_cast<std::uint8_t>(valid[at]));
    const char32_t c = code_point(valid, at, length);
    if (is_noncharacter(c) || is_control(c)) {
      out += kReplacement;
    } else {
      out.append(valid, at, length);
    }
    at += length;
  }
  return out;
}

}  // namespace reports
