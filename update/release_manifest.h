// The update manifest the server answers with, read from its JSON.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "update/rfc3339.h"
#include "core/semver.h"

namespace update {

// One package: where to download it and its minisign signature text.
struct ReleaseManifestPlatform {
  std::string url;
  std::string signature;
  bool with_elevated_task = false;
};

struct RemoteRelease {
  core::SemVer version;
  std::optional<std::string> notes;
  std::optional<Timestamp> pub_date;
  // With a "platforms" member: one package per platform key. Without it: the
  // top-level "url", "signature" and "with_elevated_task" serve every platform.
  std::optional<std::map<std::string, ReleaseManifestPlatform>> platforms;
  ReleaseManifestPlatform any_platform;
};

// Reads a manifest object. Leading "v"s of the version are ignored and "name"
// stands in for a missing "version". Fails with the reader's description
// (without the "JSON error: " prefix, which the check adds); "pub_date" is
// checked before "url" and "signature".
Result<RemoteRelease> read_release_manifest(const Json& manifest);

}  // namespace update
