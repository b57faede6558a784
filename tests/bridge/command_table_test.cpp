// The generic dispatcher: arguments resolved in declared order, shared state
// by type, named arguments by key.
#include "bridge/command_table.h"

#include <gtest/gtest.h>

namespace bridge {

// State for the "add" command to change, so a test can tell from its value whether the command
// body ran; the registry owns it and the fixture keeps a pointer.
struct Counter {
  int value = 0;
};

// Tells the table how to read an int argument: JSON that is not an integer, such as "x" or 1.5,
// fails with "not an integer", and that text becomes the tail of the "invalid args" message in the
// second test.
template <>
struct FromJson<int> {
  static Result<int> read(const Json& value) {
    if (!value.is_number_integer()) return make_error("not an integer");
    return value.get<int>();
  }
};

namespace {

class CommandTableTest : public testing::Test {
 protected:
  void SetUp() override {
    // The pointer points into the registry, which keeps the Counter; tests read counter->value to
    // see the effect of calls.
    counter = &state.emplace<Counter>();
    table.add_function(
        "add",
        [](Counter& c, int a, int b) -> Result<int> {
          c.value += a + b;
          return c.value;
        },
        State<Counter>{}, Arg<int>{"a"}, Arg<int>{"b"});
    // No std::string is ever placed in the registry, so this command can only fail when it
    // resolves its state.
    table.add_function("needs_text", [](const std::string& s) -> Result<void> { return {}; },
                       State<std::string>{});
  }
  Result<Json> call(const std::string& name, const Json& args) {
    // The result of find is dereferenced without a check, so only registered names may be passed
    // here.
    return (*table.find(name))(CommandCall{name, args, state});
  }

  StateRegistry state;
  Counter* counter = nullptr;
  CommandTable table;
};

TEST_F(CommandTableTest, ResolvesStateAndNamedArgumentsInOrder) {
  // The order of the keys does not matter and unknown keys are ignored: 1 + 2 added to a counter
  // of 0 gives 3, both as the answer and as the stored value.
  auto result = call("add", Json{{"b", 2}, {"a", 1}, {"ignored", true}});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(*result, Json(3));
  EXPECT_EQ(counter->value, 3);
}

TEST_F(CommandTableTest, FirstUnreadableArgumentStopsTheCallUntouched) {
  // Arguments are read in declared order, so the missing "a" is reported and the bad "b" is never
  // looked at.
  auto missing = call("add", Json{{"b", "x"}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "invalid args `a` for command `add`: command add missing required key a");
  auto wrong = call("add", Json{{"a", 1}, {"b", "x"}});
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "invalid args `b` for command `add`: not an integer");
  // Neither failed call reached the lambda, so the counter is still 0.
  EXPECT_EQ(counter->value, 0);
}

TEST_F(CommandTableTest, UnregisteredStateIsAnErrorNotACrash) {
  auto result = call("needs_text", Json::object());
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("needs_text"), std::string::npos);
}

TEST_F(CommandTableTest, NamesAreExact) {
  EXPECT_NE(table.find("add"), nullptr);
  // Lookup is exact: a different letter case or a trailing space finds nothing.
  EXPECT_EQ(table.find("Add"), nullptr);
  EXPECT_EQ(table.find("add "), nullptr);
}

TEST(StateRegistryDeath, SecondValueOfOneTypeIsFatal) {
  StateRegistry state;
  state.emplace<Counter>();
  // A second value of a type already in the registry ends the process with a message containing
  // "already managed".
  EXPECT_DEATH(state.emplace<Counter>(), "already managed");
}

}  // namespace
}  // namespace bridge
