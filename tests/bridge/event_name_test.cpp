// Which event names and window labels the channel accepts.
#include "bridge/event_name.h"

#include <gtest/gtest.h>

namespace bridge {
namespace {

// One input, and whether is_valid_event_text should accept it.
struct NameCase {
  const char* name;
  bool valid;
};

class EventNameCheck : public testing::TestWithParam<NameCase> {};

TEST_P(EventNameCheck, AcceptsLettersDigitsOfAnyScriptAndFourMarks) {
  EXPECT_EQ(is_valid_event_text(GetParam().name), GetParam().valid) << GetParam().name;
}

// The empty string is accepted, as are letters and digits of any script and the marks -, /, : and
// _; spaces, dots, quotes, backslashes, angle brackets, emoji, a no-break space and the cases with
// stray bytes are refused.
INSTANTIATE_TEST_SUITE_P(Names, EventNameCheck,
                         testing::Values(NameCase{"core://update", true}, NameCase{"core://update-status", true},
                                         NameCase{"", true}, NameCase{"a_b/c:d-e09", true},
                                         NameCase{"обновление", true},        // Cyrillic
                                         NameCase{"événement", true},          // Latin with accents
                                         NameCase{"更新٣", true},              // Han and an Arabic-Indic digit
                                         NameCase{"with space", false}, NameCase{"a.b", false},
                                         NameCase{"l'update", false}, NameCase{"a\"b", false},
                                         NameCase{"a\\b", false}, NameCase{"a<b>", false},
                                         NameCase{"emoji😀", false}, NameCase{"nbsp\xC2\xA0", false},
                                         NameCase{"bad\xFFutf8", false}, NameCase{"trunc\xD0", false},
                                         NameCase{"overlong\xC0\xAF", false}));

// Checks that valid input passes and that a refused name and a refused label each give their own
// message.
TEST(EventNameCheck, GivesTheTextsOfEachKind) {
  EXPECT_TRUE(check_event_name("core://update").ok());
  auto name = check_event_name("a b");
  ASSERT_FALSE(name.ok());
  EXPECT_EQ(name.error(), "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  auto label = check_window_label("main window");
  ASSERT_FALSE(label.ok());
  // The label message differs from the event message only in its first two words.
  EXPECT_EQ(label.error(), "Window label must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  // The string_view has length 3, so the embedded NUL is inside the checked text and makes it
  // invalid.
  EXPECT_FALSE(check_event_name(std::string_view("a\0b", 3)).ok());
}

}  // namespace
}  // namespace bridge
