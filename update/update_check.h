// Asking the update server whether a newer version exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "update/rfc3339.h"
#include "update/updater_settings.h"

namespace update {

// The result of a successful check, and everything an installation needs.
struct Update {
  bool newer = false;           // offered version > current version
  std::string version;          // offered version, written back ("v1.0.2" -> "1.0.2")
  std::optional<Timestamp> date;
  std::optional<std::string> notes;
  std::string current_version;
  std::string download_url;
  std::string signature;        // Base64 of the minisign signature file's text
  bool with_elevated_task = false;
  std::string target;
};

// A manifest is a few hundred bytes; a body past this size (announced or
// received) is refused while it arrives, so an endless one costs no memory.
inline constexpr std::uint64_t kManifestLimit = 1024 * 1024;

// Tries the manifest URLs in order (placeholders filled in) and returns the
// offered update, newer or not. Fails with one of the updater's error texts:
// "No updates available" for a 204, "Core API error: ..." for a body that is
// not JSON, the last "JSON error: ..." for unreadable manifests (or "Network
// error: the update manifest is larger than ..." for one over kManifestLimit), "Could not
// fetch a valid release JSON from the remote" when no server answered, the
// platform-missing text, or the preparation error when there is no URL.
Result<Update> check_for_update(const UpdaterSettings& settings);

}  // namespace update
