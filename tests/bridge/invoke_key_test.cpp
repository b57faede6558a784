// The invoke key, the page's random property names and listener ids.
#include "bridge/invoke_key.h"

#include <gtest/gtest.h>

#include <set>

#include "bridge/id_generator.h"
#include "bridge/uuid.h"

namespace bridge {
namespace {

// A random source that always reports failure.
bool failing_source(std::span<std::uint8_t>) { return false; }

TEST(InvokeKey, Z85MatchesTheReferenceVector) {
  // The test vector of ZeroMQ RFC 32.
  const std::uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
  const std::uint8_t edges[] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(edges), "00000%nSc0");
  const std::uint8_t odd[] = {1, 2, 3};
  // An input of 3 bytes gives an empty string rather than a partial encoding.
  EXPECT_EQ(z85_encode(odd), "");
}

TEST(InvokeKey, IsTwentyZ85CharactersAndDiffersEachTime) {
  std::set<std::string> keys;
  for (int i = 0; i < 20; ++i) {
    auto key = generate_invoke_key();
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(key->size(), 20u);
    // Each character must come from the Z85 alphabet.
    EXPECT_EQ(key->find_first_not_of(
                  "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#"),
              std::string::npos);
    keys.insert(*key);
  }
  // All 20 generated keys are distinct.
  EXPECT_EQ(keys.size(), 20u);
}

TEST(InvokeKey, FailingRandomSourceGivesTheStartUpText) {
  auto key = generate_invoke_key(failing_source);
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error(), "failed to generate invoke key");
  // The same failing source also makes the UUID and the id generator fail.
  EXPECT_FALSE(random_uuid_v4(failing_source).ok());
  EXPECT_FALSE(IdGenerator::create(failing_source).ok());
}

TEST(InvokeKey, MatchesOnlyTheExactKey) {
  EXPECT_TRUE(invoke_key_matches("abcdefghij0123456789", "abcdefghij0123456789"));
  // A different last character, a key one character short and an empty key all fail to match.
  EXPECT_FALSE(invoke_key_matches("abcdefghij012345678X", "abcdefghij0123456789"));
  EXPECT_FALSE(invoke_key_matches("abcdefghij012345678", "abcdefghij0123456789"));
  EXPECT_FALSE(invoke_key_matches("", "abcdefghij0123456789"));
}

TEST(RandomNames, AreVersion4UuidsInLowerCase) {
  auto a = random_uuid_v4();
  auto b = random_uuid_v4();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(*a, *b);
  ASSERT_EQ(a->size(), 36u);
  for (std::size_t i = 0; i < a->size(); ++i) {
    // Hyphens at 8, 13, 18 and 23 split the 36 characters into groups of 8-4-4-4-12; every other
    // character is a lower-case hex digit.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ((*a)[i], '-');
    } else {
      EXPECT_NE(std::string("0123456789abcdef").find((*a)[i]), std::string::npos) << *a;
    }
  }
  // Index 14 holds the version digit 4, and index 19 holds the variant, one of 8, 9, a or b.
  EXPECT_EQ((*a)[14], '4');
  EXPECT_NE(std::string("89ab").find((*a)[19]), std::string::npos) << *a;
}

}  // namespace
}  // namespace bridge
