// Semantic versions: which texts are versions, and how versions rank.
#include <gtest/gtest.h>

#include "core/semver.h"

namespace {

using core::parse_semver;

TEST(SemVer, ReadsValidTextsAndWritesThemBack) {
  for (const char* text : {"0.0.0", "1.0.1", "10.20.30", "1.0.1-beta", "1.0.1+2",
                           "1.0.0-alpha.1+build.007", "1.0.0-x-y.0A", "18446744073709551615.0.0"}) {
    auto v = parse_semver(text);
    ASSERT_TRUE(v) << text << ": " << v.error();
    EXPECT_EQ(core::to_string(*v), text);
  }
}

TEST(SemVer, RefusesMalformedTexts) {
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.02.0", "1.0.0-", "1.0.0+",
                           "1.0.0-01", "1.0.0-a..b", "1.0.0-a_b", "a.b.c", " 1.0.0", "1.0.0 ",
                           "v1.0.0", "18446744073709551616.0.0"}) {
    EXPECT_FALSE(parse_semver(text)) << text;
  }
}

// Each row: a ranks strictly below b.
TEST(SemVer, PrecedenceRanksVersions) {
  const std::pair<const char*, const char*> below[] = {
      {"1.0.0", "2.0.0"},
      {"2.0.0", "2.1.0"},
      {"2.1.0", "2.1.1"},
      {"1.0.9", "1.0.10"},
      {"1.0.1-beta", "1.0.1"},  // a pre-release ranks below its release
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},  // numeric below alphanumeric
      {"1.0.0-beta.2", "1.0.0-beta.11"},      // numeric identifiers numerically
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.1", "1.0.1+2"},  // build metadata decides only at the end
      {"1.0.1+2", "1.0.1+10"},
      {"1.0.1-rc.1+zzz", "1.0.1"},
      {"1.0.1+999", "1.0.2"},
  };
  for (auto [a, b] : below) {
    auto va = *parse_semver(a), vb = *parse_semver(b);
    EXPECT_TRUE(vb > va) << a << " < " << b;
    EXPECT_FALSE(va > vb) << a << " < " << b;
  }
  EXPECT_TRUE(*parse_semver("1.0.1") == *parse_semver("1.0.1"));
}

}  // namespace
