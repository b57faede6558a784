// The events the updater exchanges with the page, and their payloads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "update/host.h"

namespace update {

inline constexpr const char* kCheckEvent = "core://update";
inline constexpr const char* kAvailableEvent = "core://update-available";
inline constexpr const char* kInstallEvent = "core://update-install";
inline constexpr const char* kStatusEvent = "core://update-status";
inline constexpr const char* kProgressEvent = "core://update-download-progress";

// Emits {"status": status, "error": error or null} to every window.
inline void send_status(Host& host, const char* status,
                        const std::optional<std::string>& error = std::nullopt) {
  Json payload = Json::object();
  payload["status"] = status;
  payload["error"] = error ? Json(*error) : Json(nullptr);
  host.emit(kStatusEvent, payload);
}

// Emits {"chunkLength": n, "contentLength": size or null} for one piece.
inline void send_progress(Host& host, std::uint64_t chunk_length,
                          const std::optional<std::uint64_t>& content_length) {
  Json payload = Json::object();
  payload["chunkLength"] = chunk_length;
  payload["contentLength"] = content_length ? Json(*content_length) : Json(nullptr);
  host.emit(kProgressEvent, payload);
}

}  // namespace update
