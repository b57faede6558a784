#include "core/utf8.h"

#include <cstdint>
#include <cstring>

namespace core {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct SequenceRule {
  int length;                   // bytes in the whole sequence, 0 for an invalid lead
  std::uint8_t second_lo, second_hi;  // allowed range of the byte after the lead
};

// Which sequence a lead byte starts (Unicode table 3-7).
SequenceRule rule_for(std::uint8_t lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Length of the well-formed prefix of the sequence starting at `at`; equals
// the rule's length when the sequence is complete.
int valid_prefix(std::string_view bytes, std::size_t at, const SequenceRule& rule) {
  int taken = 1;
  for (; taken < rule.length && at + taken < bytes.size(); ++taken) {
    const auto b = static_cast<std::uint8_t>(bytes[at + taken]);
    const std::uint8_t lo = taken == 1 ? rule.second_lo : 0x80;
    const std::uint8_t hi = taken == 1 ? rule.second_hi : 0xBF;
    if (b < lo || b > hi) break;
  }
  return taken;
}

}  // namespace

std::string repair_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const SequenceRule rule = rule_for(static_cast<std::uint8_t>(bytes[at]));
    if (rule.length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    const int taken = valid_prefix(bytes, at, rule);
    if (taken == rule.length) {
      out.append(bytes.substr(at, taken));
    } else {
      out += kReplacement;  // one replacement for the whole broken prefix
    }
    at += taken;
  }
  return out;
}

std::optional<std::string> find_invalid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Plain ASCII, eight bytes at a time: most stored text is nothing else.
    std::uint64_t word;
    while (at + sizeof word <= bytes.size() && (std::memcpy(&word, bytes.data() + at, sizeof word),
                                                (word & 0x8080808080808080ull) == 0)) {
      at += sizeof word;
    }
    if (at >= bytes.size()) break;
    const SequenceRule rule = rule_for(static_cast<std::uint8_t>(bytes[at]));
    const int taken = rule.length == 0 ? 1 : valid_prefix(bytes, at, rule);
    if (taken != rule.length) {
      if (rule.length != 0 && at + taken >= bytes.size()) {
        return "incomplete utf-8 byte sequence from index " + std::to_string(at);
      }
      return "invalid utf-8 sequence of " + std::to_string(taken) + " bytes from index " + std::to_string(at);
    }
    at += taken;
  }
  return std::nullopt;
}

}  // namespace core
