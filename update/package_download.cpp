/*
 * Downloads an update package into one string while the HTTP client streams it. The head callback
 * rejects statuses outside 200 to 299 and announced sizes over the limit, and reserves memory. The
 * piece callback enforces the limit on received bytes, reports progress and appends. Either
 * callback records its refusal in refused and stops the transfer, and that refusal is returned
 * before any client error.
 */
#include "update/package_download.h"

#include <algorithm>

#include "update/http_client.h"
#include "update/update_errors.h"
#include "update/update_events.h"

namespace update {

namespace {

// What a Content-Length may reserve at once: a lying header costs no more
// than this, an honest large package grows from here.
constexpr std::uint64_t kReserveLimit = 16 * 1024 * 1024;

Error too_large(std::uint64_t limit) {
  return network_error("the update package is larger than " + std::to_string(limit) + " bytes");
}

}  // namespace

Result<std::string> download_package(const std::string& url, const UpdaterSettings& settings,
                                     Host& host, std::uint64_t limit) {
  HttpGet request{url, {"accept: application/octet-stream", "user-agent: core/updater"}, 5,
                  settings.ca_file};
  std::string package;
  std::optional<std::uint64_t> announced;
  std::optional<Error> refused;
  auto on_head = [&](const ResponseHead& head) {
    if (head.status < 200 || head.status > 299) {
      refused = network_error("Download request failed with status: " +
                              std::to_string(head.status) + " " + head.reason);
      return BodyDecision::stop;
    }
    // A header that does not parse leaves announced empty, so the size check and the reserve are
    // skipped and progress events carry no total.
    if (head.content_length) announced = parse_content_length(*head.content_length);
    if (announced && *announced > limit) {
      refused = too_large(limit);
      return BodyDecision::stop;
    }
    if (announced) package.reserve(std::min(*announced, kReserveLimit));
    return BodyDecision::read;
  };
  auto on_piece = [&](std::string_view piece) {
    // Written as a subtraction so the sum never overflows: with limit 100 and 90 bytes held, a
    // 20-byte piece is refused because 90 > 80.
    if (piece.size() > limit || package.size() > limit - piece.size()) {
      refused = too_large(limit);
      return BodyDecision::stop;
    }
    send_progress(host, piece.size(), announced);
    package.append(piece);
    return BodyDecision::read;
  };
  auto head = http_get(request, on_head, on_piece);
  if (refused) return *refused;
  if (!head) return Error{head.error()};
  return package;
}

}  // namespace update
