#include "update/package_download.h"

#include "update/http_client.h"
#include "update/update_errors.h"
#include "update/update_events.h"

namespace update {

Result<std::string> download_package(const std::string& url, const UpdaterSettings& settings,
                                     Host& host) {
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
    if (head.content_length) announced = parse_content_length(*head.content_length);
    // One allocation for an honest size; a lie only costs address space.
    if (announced && *announced <= (std::uint64_t{1} << 32)) package.reserve(*announced);
    return BodyDecision::read;
  };
  auto on_piece = [&](std::string_view piece) {
    send_progress(host, piece.size(), announced);
    package.append(piece);
  };
  auto head = http_get(request, on_head, on_piece);
  if (refused) return *refused;
  if (!head) return Error{head.error()};
  return package;
}

}  // namespace update
