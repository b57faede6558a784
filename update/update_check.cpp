#include "update/update_check.h"

#include <variant>

#include "update/http_client.h"
#include "update/manifest_url.h"
#include "update/release_manifest.h"
#include "core/semver.h"
#include "update/update_errors.h"

namespace update {
namespace {

// What one manifest URL gave: nothing usable (try the next), a final failure,
// a manifest that could not be read (remembered), or a manifest.
struct TryNext {};
struct Unreadable {
  Error error;
};
using Attempt = std::variant<TryNext, Error, Unreadable, RemoteRelease>;

// A manifest is a few levels deep. The ordered JSON type copies its values
// when an object grows, and a copy recurses once per level, so a body nested
// tens of thousands of levels deep would overflow the stack while being read:
// deeper levels are refused as they open, before anything deep is built.
constexpr int kNestingLimit = 128;

Result<Json> parse_manifest_body(const std::string& body) {
  bool too_deep = false;
  auto watch = [&too_deep](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= kNestingLimit) too_deep = true;
    return !too_deep;
  };
  try {
    Json json = Json::parse(body, watch);
    if (too_deep) {
      return core_api_error("recursion limit exceeded: more than " + std::to_string(kNestingLimit) +
                            " nested arrays and objects");
    }
    return json;
  } catch (const Json::exception& e) {
    return core_api_error(e.what());
  }
}

bool over_limit(std::uint64_t held, std::uint64_t more) {
  return more > kManifestLimit || held > kManifestLimit - more;
}

Attempt fetch_manifest(const std::string& url, const UpdaterSettings& settings) {
  HttpGet request{url, {"accept: application/json", "user-agent: core/updater"}, 10,
                  settings.ca_file};
  std::string body;
  bool too_large = false;
  auto on_head = [&too_large](const ResponseHead& head) {
    const auto announced = head.content_length ? parse_content_length(*head.content_length) : std::nullopt;
    too_large = announced && *announced > kManifestLimit;
    return too_large ? BodyDecision::stop : BodyDecision::read;
  };
  // The body is read whole, so it is refused as soon as it outgrows the limit.
  auto on_piece = [&](std::string_view piece) {
    too_large = over_limit(body.size(), piece.size());
    if (too_large) return BodyDecision::stop;
    body.append(piece);
    return BodyDecision::read;
  };
  auto head = http_get(request, on_head, on_piece);
  if (too_large) {
    return Unreadable{network_error("the update manifest is larger than " + std::to_string(kManifestLimit) +
                                    " bytes")};
  }
  if (!head || head->status < 200 || head->status > 299) return TryNext{};
  if (head->status == 204) return Error{kNoUpdates};
  auto json = parse_manifest_body(body);
  if (!json) return Error{json.error()};
  auto release = read_release_manifest(*json);
  if (!release) return Unreadable{json_error(release.error())};
  return std::move(*release);
}

Result<ReleaseManifestPlatform> pick_platform(const RemoteRelease& release,
                                              const std::string& platform_key) {
  if (!release.platforms) return release.any_platform;
  auto it = release.platforms->find(platform_key);
  if (it == release.platforms->end()) return platform_missing_error(platform_key);
  return it->second;
}

Result<RemoteRelease> fetch_first_manifest(const UpdaterSettings& settings) {
  std::optional<Error> remembered;
  for (const auto& url_template : settings.manifest_urls) {
    std::string url = fill_manifest_url(url_template, settings.current_version, settings.target,
                                        settings.arch);
    Attempt attempt = fetch_manifest(url, settings);
    if (auto* failure = std::get_if<Error>(&attempt)) return *failure;
    if (auto* unreadable = std::get_if<Unreadable>(&attempt)) remembered = unreadable->error;
    if (auto* release = std::get_if<RemoteRelease>(&attempt)) return std::move(*release);
  }
  if (remembered) return *remembered;
  return Error{kNoRelease};
}

}  // namespace

Result<Update> check_for_update(const UpdaterSettings& settings) {
  if (settings.manifest_urls.empty()) return preparation_error(kUrlRequired);
  auto current = core::parse_semver(settings.current_version);
  if (!current) return preparation_error(current.error());
  auto release = fetch_first_manifest(settings);
  if (!release) return Error{release.error()};
  auto platform = pick_platform(*release, settings.platform_key);
  if (!platform) return Error{platform.error()};
  Update update;
  update.newer = release->version > *current;
  update.version = core::to_string(release->version);
  update.date = release->pub_date;
  update.notes = release->notes;
  update.current_version = settings.current_version;
  update.download_url = platform->url;
  update.signature = platform->signature;
  update.with_elevated_task = platform->with_elevated_task;
  update.target = settings.target;
  return update;
}

}  // namespace update
