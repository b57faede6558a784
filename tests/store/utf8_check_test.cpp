// Stored texts are checked as UTF-8 before they reach JSON; the description
// names the first bad sequence.
#include "store/utf8_check.h"

#include <gtest/gtest.h>

namespace {

// One input with the exact description expected for it.
struct Utf8Case {
  const char* name;
  std::string bytes;
  const char* problem;  // nullptr when valid
};

TEST(Utf8Check, FindsTheFirstInvalidSequence) {
  // The reported length counts the bytes already taken as one sequence: a form that is overlong, a
  // surrogate or above the highest code point is reported as 1 byte at its lead byte, while a good
  // lead and one good continuation followed by a plain letter report 2 bytes.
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
  };
  for (const auto& c : cases) {
    const auto problem = store::find_invalid_utf8(c.bytes);
    if (c.problem == nullptr) {
      // The streamed message is evaluated only when the expectation fails, so problem is
      // dereferenced only when a description exists.
      EXPECT_FALSE(problem.has_value()) << c.name << ": " << *problem;
    } else {
      // value_or lets a case expected to fail report "(valid)" instead of throwing when no problem
      // is found.
      EXPECT_EQ(problem.value_or("(valid)"), c.problem) << c.name;
    }
  }
}

}  // namespace
