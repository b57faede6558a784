// Downloading an update package into memory.
#pragma once

#include <string>

#include "core/result.h"
#include "update/host.h"
#include "update/updater_settings.h"

namespace update {

// GETs `url` (at most 5 redirects, no time limit) and returns the whole body,
// held in memory only. Emits a progress event for every received piece.
// Fails with "Network error: Download request failed with status: <code>
// <reason>" for a status outside 200 to 299 (before any progress event), or
// with the HTTP client's description.
Result<std::string> download_package(const std::string& url, const UpdaterSettings& settings,
                                     Host& host);

}  // namespace update
