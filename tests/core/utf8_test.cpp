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

}  // namespace
}  // namespace core
