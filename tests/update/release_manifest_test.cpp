// Reading the update manifest: the accepted forms and the exact refusals.
#include <gtest/gtest.h>

#include "update/release_manifest.h"

namespace {

using update::read_release_manifest;

// "vv1.2.0" reads as 1.2.0, so more than one leading 'v' is dropped. The top-level "url" and the
// unknown "other" field do not cause a refusal when a "platforms" map is present.
TEST(ReleaseManifest, ReadsThePerPlatformForm) {
  auto r = read_release_manifest(Json::parse(R"({
    "version": "vv1.2.0", "notes": "n", "pub_date": "2026-05-01T12:00:00Z",
    "platforms": {"linux-x86_64": {"url": "https://h/p.zip", "signature": "s",
                                   "with_elevated_task": true}},
    "url": "ignored", "other": 1})"));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(core::to_string(r->version), "1.2.0");
  EXPECT_EQ(r->notes, "n");
  ASSERT_TRUE(r->pub_date);
  ASSERT_TRUE(r->platforms);
  auto& p = r->platforms->at("linux-x86_64");
  EXPECT_EQ(p.url, "https://h/p.zip");
  EXPECT_EQ(p.signature, "s");
  EXPECT_TRUE(p.with_elevated_task);
}

// With no "version", "name" supplies it. Without "platforms", the top-level url and signature land
// in `any_platform`, whose `with_elevated_task` defaults to false. The missing notes and date stay
// empty.
TEST(ReleaseManifest, ReadsTheSinglePackageFormAndNameForVersion) {
  auto r = read_release_manifest(
      Json::parse(R"({"name": "1.0.2", "url": "https://h/p.exe", "signature": "s"})"));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(core::to_string(r->version), "1.0.2");
  EXPECT_FALSE(r->platforms);
  EXPECT_EQ(r->any_platform.url, "https://h/p.exe");
  EXPECT_FALSE(r->any_platform.with_elevated_task);
  EXPECT_FALSE(r->notes);
  EXPECT_FALSE(r->pub_date);
}

// The rows also fix the order of the checks: version before url, and url before signature. A
// relative url is refused for its scheme, and inside "platforms" each entry needs its own url.
TEST(ReleaseManifest, RefusesUnreadableManifestsWithTheirText) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([])", "invalid type: array, expected a manifest object"},
      {R"({"url": "https://h/p", "signature": "s"})", "missing field `version`"},
      {R"({"version": 3})", "invalid type: number, expected a string for `version`"},
      {R"({"version": "1.0"})", "invalid value for `version`: unexpected end of input while parsing version number"},
      {R"({"version": "1.0.2", "signature": "s"})",
       "the `url` field was not set on the updater response"},
      {R"({"version": "1.0.2", "url": "https://h/p"})",
       "the `signature` field was not set on the updater response"},
      // The publication time is checked before the package fields.
      {R"({"version": "1.0.2", "pub_date": "soon"})",
       "invalid value for `pub_date`: the 'year' component could not be parsed"},
      {R"({"version": "1.0.2", "url": "/relative", "signature": "s"})",
       "invalid value for `url`: Bad scheme"},
      {R"({"version": "1.0.2", "platforms": {"x": {"signature": "s"}}})", "missing field `url`"},
      {R"({"version": "1.0.2", "platforms": {"x": {"url": "https://h/p", "signature": "s", "with_elevated_task": "yes"}}})",
       "invalid type: string, expected a boolean for `with_elevated_task`"},
  };
  // Each error text is compared whole, so a change in wording fails the row just as an accepted
  // manifest would.
  for (auto [json, error] : cases) {
    auto r = read_release_manifest(Json::parse(json));
    ASSERT_FALSE(r) << json;
    EXPECT_EQ(r.error(), error) << json;
  }
}

}  // namespace
