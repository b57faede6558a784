// The answer script: target callback, literal or JSON.parse form.
#include "bridge/answer_script.h"

#include <gtest/gtest.h>

namespace bridge {
namespace {

TEST(AnswerScript, SuccessGoesToTheSuccessCallbackAsALiteral) {
  // 11 is the success callback id and 22 the error id. Only _11 appears, together with a console
  // warning for the case where that callback is missing.
  const std::string script = answer_script(11, 22, Result<Json>(Json{{"a", 1}}));
  EXPECT_NE(script.find(R"(window["_11"])"), std::string::npos) << script;
  EXPECT_NE(script.find(R"(callback({"a":1}))"), std::string::npos) << script;
  EXPECT_EQ(script.find("_22"), std::string::npos);
  EXPECT_NE(script.find("console.warn(\"[bridge] callback id 11 not found"), std::string::npos) << script;
}

TEST(AnswerScript, ErrorTextGoesToTheErrorCallbackAsAJsonString) {
  // The error text is passed as a JSON string, so its inner quotes come out escaped as \".
  const std::string script = answer_script(11, 22, Result<Json>(make_error("UNIQUE constraint failed: \"x\"")));
  EXPECT_NE(script.find(R"(window["_22"])"), std::string::npos) << script;
  EXPECT_NE(script.find(R"(callback("UNIQUE constraint failed: \"x\""))"), std::string::npos) << script;
}

TEST(AnswerScript, ValueThatCannotBeWrittenAnswersTheErrorCallback) {
  // The byte 0xFF is not valid UTF-8, so the value cannot be written as JSON, and the answer goes
  // to the error callback instead.
  const std::string script = answer_script(11, 22, Result<Json>(Json("bad \xFF byte")));
  EXPECT_NE(script.find(R"(window["_22"])"), std::string::npos) << script;
  EXPECT_NE(script.find("invalid UTF-8"), std::string::npos) << script;
}

struct ArgumentCase {
  std::string json;
  bool wrapped;
};

class CallbackArgument : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CallbackArgument, WrapsOnlyLongObjectsAndArrays) {
  // Only objects and arrays longer than kLiteralLimit are wrapped in JSON.parse('…'). Strings and
  // shorter values stay literal.
  const std::string argument = callback_argument(GetParam().json);
  if (GetParam().wrapped) {
    EXPECT_TRUE(argument.starts_with("JSON.parse('")) << argument.substr(0, 40);
    EXPECT_TRUE(argument.ends_with("')"));
  } else {
    EXPECT_EQ(argument, GetParam().json);
  }
}

// kBlock is two bytes shorter than the limit. Quoted, it is exactly the limit; inside an array it
// is two bytes over. The object case is 2 + (limit − 6) + 4 bytes, which is the limit.
const std::string kBlock(kLiteralLimit - 2, 'x');

INSTANTIATE_TEST_SUITE_P(
    Sizes, CallbackArgument,
    testing::Values(ArgumentCase{"[1,2]", false}, ArgumentCase{"\"" + kBlock + "\"", false},  // 10,240 bytes
                    ArgumentCase{"[\"" + kBlock + "\"]", true},                                // 10,242 bytes
                    ArgumentCase{"{\"" + kBlock.substr(4) + "\":1}", false},                   // exactly the limit
                    ArgumentCase{"\"" + kBlock + "xx\"", false},                               // long, but a string
                    ArgumentCase{"{\"k\":\"" + kBlock + "\"}", true}));

TEST(CallbackArgument, EscapesBackslashesAndSingleQuotesInTheWrappedForm) {
  const std::string json = R"(["it's","a\"b","c\\d",")" + kBlock + "\"]";
  const std::string argument = callback_argument(json);
  // In the wrapped form, a single quote becomes \' and each backslash is doubled: a\"b becomes
  // a\\"b, and c\\d becomes c\\\\d.
  EXPECT_NE(argument.find(R"(["it\'s","a\\"b","c\\\\d",")"), std::string::npos) << argument.substr(0, 60);
}

}  // namespace
}  // namespace bridge
