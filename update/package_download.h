// Downloading an update package into memory.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "update/host.h"
#include "update/updater_settings.h"

namespace update {

// The manifest gives no package size, so the package's limit is fixed, far
// above any real installer and far below what would exhaust the memory.
inline constexpr std::uint64_t kPackageLimit = 256 * 1024 * 1024;

// GETs `url` (at most 5 redirects, https only, no time limit) and returns the
// whole body, held in memory only. Emits a progress event for every received
// piece. Fails with "Network error: Download request failed with status:
// <code> <reason>" for a status outside 200 to 299 (before any progress
// event), with "Network error: the update package is larger than <limit>
// bytes" as soon as the announced size or the received bytes pass `limit`,
// or with the HTTP client's description.
Result<std::string> download_package(const std::string& url, const UpdaterSettings& settings,
                                     Host& host, std::uint64_t limit = kPackageLimit);

}  // namespace update
