// Reading the bridge message envelope: exact keys, duplicates, id types.
#include "bridge/message.h"

#include <gtest/gtest.h>

namespace bridge {
namespace {

// Four envelope members are taken out into fields (cmd, callback, error, and __CORE_INVOKE_KEY__
// as invoke_key), and everything else stays in args. 4294967295 is 2^32 - 1, so the error id must
// accept the full unsigned 32-bit range. Without __coreModule, core_module stays empty.
TEST(Message, ReadsEnvelopeAndKeepsTheOtherKeysAsArguments) {
  auto message = parse_message(
      R"({"cmd":"add_article","callback":7,"error":4294967295,"__CORE_INVOKE_KEY__":"k","article":{"code":"A"},"extra":1})");
  ASSERT_TRUE(message.ok()) << message.error();
  EXPECT_EQ(message->cmd, "add_article");
  EXPECT_EQ(message->callback, 7u);
  EXPECT_EQ(message->error, 4294967295u);
  EXPECT_EQ(message->invoke_key, "k");
  EXPECT_FALSE(message->core_module.has_value());
  EXPECT_EQ(message->args.dump(), R"({"article":{"code":"A"},"extra":1})");
}

// __coreModule is removed from args just like the envelope keys, which leaves only the service
// request under "message".
TEST(Message, CoreModuleIsTakenOutOfTheArguments) {
  auto message = parse_message(R"({"cmd":"core","callback":1,"error":2,"__coreModule":"Event","message":{}})");
  ASSERT_TRUE(message.ok()) << message.error();
  EXPECT_EQ(message->core_module, "Event");
  EXPECT_EQ(message->args.dump(), R"({"message":{}})");
}

// Duplicate detection applies only to top-level envelope keys, so both "cmd" twice inside "a" and
// argument "b" twice still parse.
TEST(Message, DuplicateKeysOnlyCountInTheEnvelope) {
  // Nested objects and repeated arguments may repeat keys freely.
  auto message = parse_message(R"({"cmd":"x","callback":1,"error":2,"a":{"cmd":1,"cmd":2},"b":1,"b":2})");
  ASSERT_TRUE(message.ok()) << message.error();
  EXPECT_EQ(message->cmd, "x");
}

// One unreadable input, paired with a fragment that its error text must contain.
struct Unreadable {
  const char* text;
  const char* error_part;
};

class UnreadableMessage : public testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableMessage, FailsWithTheReaderDescription) {
  auto message = parse_message(GetParam().text);
  ASSERT_FALSE(message.ok()) << GetParam().text;
  EXPECT_NE(message.error().find(GetParam().error_part), std::string::npos) << message.error();
  // The error must be the reader's own description, never text carrying the JSON library's
  // "[json.exception" prefix.
  EXPECT_EQ(message.error().find("[json.exception"), std::string::npos) << message.error();
}

// The first text is 11 characters long, so the end-of-input error points at column 12, just past
// it. The other cases cover a non-object top level, each missing or mistyped envelope field (-1 is
// a value error, while 1.5 and 2.0 are type errors), duplicates of each envelope key, and
// case-sensitive names: "CMD" leaves cmd missing.
INSTANTIATE_TEST_SUITE_P(
    Envelope, UnreadableMessage,
    testing::Values(Unreadable{R"({"cmd":"x",)", "line 1, column 12"},
                    Unreadable{"{\n\"cmd\": nope}", "line 2, column"},
                    Unreadable{R"([1,2])", "invalid type: sequence, expected a bridge message object"},
                    Unreadable{R"({"callback":1,"error":2})", "missing field `cmd`"},
                    Unreadable{R"({"cmd":"x","error":2})", "missing field `callback`"},
                    Unreadable{R"({"cmd":"x","callback":1})", "missing field `error`"},
                    Unreadable{R"({"cmd":5,"callback":1,"error":2})", "invalid type: integer `5`, expected a string"},
                    Unreadable{R"({"cmd":"x","callback":"1","error":2})", "invalid type: string \"1\""},
                    Unreadable{R"({"cmd":"x","callback":-1,"error":2})", "invalid value: integer `-1`"},
                    Unreadable{R"({"cmd":"x","callback":1.5,"error":2})", "invalid type: floating point `1.5`"},
                    Unreadable{R"({"cmd":"x","callback":1,"error":2.0})", "invalid type: floating point `2.0`"},
                    Unreadable{R"({"cmd":"x","callback":1,"error":null})", "invalid type: null"},
                    Unreadable{R"({"cmd":"x","callback":1,"error":2,"__coreModule":3})", "invalid type: integer `3`"},
                    Unreadable{R"({"cmd":"x","callback":1,"error":2,"__CORE_INVOKE_KEY__":true})", "boolean `true`"},
                    Unreadable{R"({"cmd":"a","callback":1,"error":2,"cmd":"b"})", "duplicate field `cmd`"},
                    Unreadable{R"({"cmd":"a","callback":1,"callback":1,"error":2})", "duplicate field `callback`"},
                    Unreadable{R"({"cmd":"a","callback":1,"error":2,"__CORE_INVOKE_KEY__":"k","__CORE_INVOKE_KEY__":"k"})",
                               "duplicate field `__CORE_INVOKE_KEY__`"},
                    Unreadable{R"({"CMD":"a","callback":1,"error":2})", "missing field `cmd`"}));

}  // namespace
}  // namespace bridge
