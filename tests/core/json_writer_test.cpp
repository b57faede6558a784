// The JSON writer must give, byte for byte, what dumping the same values
// through Json gives: the record lists written straight from their rows
// depend on it. And the money type refuses what the books refuse.
#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/json.h"
#include "core/money.h"
#include "tests/test_seed.h"

namespace {

TEST(JsonWriter, NumbersAndStringsMatchJsonsOwnDump) {
  const double numbers[] = {0.0, -0.0, 1500.0, 0.1, 125.5, 1e15, 1e16, 1e21, 1e-5, 1.5e-7, 123456789.125,
                            -2.5, DBL_MAX, DBL_MIN, 9007199254740992.0, 1.0 / 3, std::nan(""), INFINITY,
                            // whole numbers on both sides of 10^15, where the text changes form
                            1.0, -1.0, -1500.0, 4194304.0, 999999999999999.0, -999999999999999.0, -1e15,
                            1000000000000001.0, 999999999999999.5, -INFINITY};
  for (double number : numbers) {
    std::string out;
    core::append_json_double(out, number);
    EXPECT_EQ(out, Json(number).dump()) << number;
  }
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double number;
    std::memcpy(&number, &bits, sizeof number);
    std::string out;
    core::append_json_double(out, number);
    ASSERT_EQ(out, Json(number).dump()) << bits;
  }
  // Whole amounts up to 2^53, the books' range, and their halves.
  std::uniform_int_distribution<std::int64_t> francs(-9007199254740992, 9007199254740992);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t whole = francs(random) >> (i % 40);
    for (double number : {static_cast<double>(whole), whole / 2.0}) {
      std::string out;
      core::append_json_double(out, number);
      ASSERT_EQ(out, Json(number).dump()) << whole;
    }
  }
  const std::string texts[] = {"", "plain", "quote \" and \\ slash /", "tab\tnew\nline\rret\bback\fform",
                               std::string("nul \0 one \x01 us \x1f del \x7f", sizeof "nul \0 one \x01 us \x1f del \x7f" - 1), "é ü 日本 😀"};
  for (const std::string& text : texts) {
    std::string out;
    core::append_json_string(out, text);
    EXPECT_EQ(out, Json(text).dump()) << text;
  }
}

TEST(JsonWriter, NestedContainersGetTheirCommas) {
  core::JsonWriter out;
  out.begin_object();
  out.key("a");
  out.begin_array();
  out.integer(-1);
  out.null();
  out.begin_object();
  out.end_object();
  out.boolean(true);
  out.end_array();
  out.key("b");
  out.raw_value("{\"x\":1}");
  out.end_object();
  EXPECT_EQ(out.text(), R"({"a":[-1,null,{},true],"b":{"x":1}})");
}

TEST(Fcfa, WholeFrancsWithinTwoToTheFiftyThree) {
  using core::Fcfa;
  EXPECT_EQ(Fcfa::from_double(1500.0)->francs(), 1500);
  EXPECT_FALSE(Fcfa::from_double(10.5));
  EXPECT_FALSE(Fcfa::from_double(std::nan("")));
  EXPECT_FALSE(Fcfa::from_double(INFINITY));
  EXPECT_FALSE(Fcfa::from_double(18014398509481984.0));  // 2^54
  EXPECT_TRUE(Fcfa::of(Fcfa::kMax));
  EXPECT_FALSE(Fcfa::of(Fcfa::kMax + 1));
  EXPECT_FALSE(Fcfa::of(Fcfa::kMax)->plus(*Fcfa::of(1)));
  EXPECT_EQ(Fcfa::of(Fcfa::kMax - 1)->plus(*Fcfa::of(1))->francs(), Fcfa::kMax);
  EXPECT_FALSE(Fcfa::of(-Fcfa::kMax)->minus(*Fcfa::of(1)));
}

}  // namespace
