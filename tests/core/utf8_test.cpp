// UTF-8 repair: each maximal broken subsequence becomes one U+FFFD.
#include "core/utf8.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(RepairUtf8, ReplacesEachBrokenSequenceOnce) {
  const std::string R = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"comptabilité €", "comptabilité €"},
      {"\xF0\x9F\x93\xA6", "\xF0\x9F\x93\xA6"},    // a 4-byte character stays
      {"a\xFF" "b", "a" + R + "b"},                  // a byte that never starts a character
      {"\xE2\x82", R},                               // truncated 3-byte sequence: one replacement
      {"\xE2\x82" "A", R + "A"},                     // the byte that breaks it is kept
      {"\xC0\xAF", R + R},                           // overlong form: each byte
      {"\xED\xA0\x80", R + R + R},                   // UTF-16 surrogate: each byte
      {"\xF4\x90\x80\x80", R + R + R + R},           // above U+10FFFF
      {"\x80\x80", R + R},                           // lone continuation bytes
      {"\xF0\x9F\x93", R},                           // truncated at the end
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(input));
    EXPECT_EQ(repair_utf8(input), expected);
  }
}

// Stored texts are checked as UTF-8 before they reach JSON; the description
// names the first bad sequence.
struct Utf8Case {
  const char* name;
  std::string bytes;
  const char* problem;  // nullptr when valid
};

TEST(FindInvalidUtf8, FindsTheFirstInvalidSequence) {
  const Utf8Case cases[] = {
      {"empty", "", nullptr},
      {"ascii", "Quincaillerie", nullptr},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", nullptr},
      {"embedded NUL", std::string("a\0b", 3), nullptr},
      {"highest code point", "\xF4\x8F\xBF\xBF", nullptr},
      {"lone continuation byte", "A\xFF" "B", "invalid utf-8 sequence of 1 bytes from index 1"},
      {"overlong slash", "\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"overlong three bytes", "\xE0\x80\xAF", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"surrogate", "ab\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"broken third byte", "\xE2\x82" "A", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"text ends inside a sequence", "ok\xE2\x82", "incomplete utf-8 byte sequence from index 2"},
      {"past the eight-byte ASCII steps", std::string(17, 'a') + "\xFF", "invalid utf-8 sequence of 1 bytes from index 17"},
      {"lead byte last", "abcdefgh\xC3", "incomplete utf-8 byte sequence from index 8"},
  };
  for (const auto& c : cases) {
    const auto problem = find_invalid_utf8(c.bytes);
    if (c.problem == nullptr) {
      EXPECT_FALSE(problem.has_value()) << c.name << ": " << *problem;
    } else {
      EXPECT_EQ(problem.value_or("(valid)"), c.problem) << c.name;
    }
  }
}

}  // namespace
}  // namespace core
