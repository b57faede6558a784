// The update manifest reader, with the version and date readers it uses.
//
// Must hold: a manifest, version or date, or a non-empty error text; a
// version read is written and read back to the same version; a date read has
// every field in its calendar range and the offset under a day.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.h"
#include "tests/fuzz/fuzz_check.h"
#include "update/release_manifest.h"
#include "update/rfc3339.h"
#include "core/semver.h"

namespace {

void check_version(const core::SemVer& version) {
  const std::string text = core::to_string(version);
  const auto again = core::parse_semver(text);
  fuzz::check(again.ok(), "parse_semver refuses its own text " + text);
  fuzz::check(*again == version && core::to_string(*again) == text, "a version changes through its text " + text);
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void check_timestamp(const update::Timestamp& t) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const std::string text = update::format_timestamp(t);
  fuzz::check(t.month >= 1 && t.month <= 12, "month out of range: " + text);
  const int days = kDays[t.month - 1] + (t.month == 2 && is_leap(t.year) ? 1 : 0);
  fuzz::check(t.day >= 1 && t.day <= days, "day out of range: " + text);
  fuzz::check(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60, "time out of range: " + text);
  fuzz::check(t.second >= 0 && t.second <= 60, "second out of range: " + text);
  fuzz::check(t.nanosecond < 1'000'000'000u, "fraction out of range: " + text);
  fuzz::check(t.offset_seconds > -86400 && t.offset_seconds < 86400, "offset out of range: " + text);
}

void check_manifest(const Json& json) {
  const auto release = update::read_release_manifest(json);
  fuzz::check_outcome(release, "read_release_manifest");
  if (!release) return;
  check_version(release->version);
  if (release->pub_date) check_timestamp(*release->pub_date);
  if (release->platforms) {
    for (const auto& [name, platform] : *release->platforms)
      fuzz::check(!platform.url.empty(), "platform " + name + " read with an empty url");
  } else {
    fuzz::check(!release->any_platform.url.empty(), "manifest read with an empty url");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto version = core::parse_semver(text);
  fuzz::check_outcome(version, "parse_semver");
  if (version) check_version(*version);

  const auto date = update::parse_rfc3339(text);
  fuzz::check_outcome(date, "parse_rfc3339");
  if (date) check_timestamp(*date);

  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_discarded()) check_manifest(json);
  return 0;
}
