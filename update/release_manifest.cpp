/*
 * Turns a parsed JSON manifest into a RemoteRelease and produces the error texts the update check
 * reports. read_release_manifest reads the version, the optional notes and pub_date in that order.
 * It then reads either the "platforms" object, through read_platforms and read_platform, or the
 * single top-level package, through read_any_platform. Optional members treat an absent value and
 * null alike. The first failure is returned as is, and no partial release is kept.
 */
#include "update/release_manifest.h"

#include <curl/curl.h>

#include <memory>

namespace update {
namespace {

// For example, missing("url") yields "missing field `url`".
Error missing(const char* field) { return Error{std::string("missing field `") + field + "`"}; }

// The found value's own type name leads the text, so the text states both what was given and what
// the field needed.
Error wrong_type(const Json& value, const char* expected, const char* field) {
  return Error{std::string("invalid type: ") + value.type_name() + ", expected " + expected +
               " for `" + field + "`"};
}

// An optional string member: absent or null is none.
Result<std::optional<std::string>> optional_string(const Json& object, const char* field) {
  // A present non-null value of any other type fails rather than being ignored.
  auto it = object.find(field);
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return wrong_type(*it, "a string", field);
  return std::optional<std::string>{it->get<std::string>()};
}

// Absent or null counts as false, so a manifest without "with_elevated_task" keeps the plain
// msiexec route.
Result<bool> optional_bool(const Json& object, const char* field) {
  auto it = object.find(field);
  if (it == object.end() || it->is_null()) return false;
  if (!it->is_boolean()) return wrong_type(*it, "a boolean", field);
  return it->get<bool>();
}

// The package address must be an absolute URL; curl's parser is the judge.
Result<std::string> absolute_url(const std::string& text) {
  // The handle is owned by the unique_ptr, so it is released on each of the returns below.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url) return Error{"invalid value for `url`: out of memory"};
  // CURLU_NON_SUPPORT_SCHEME lets schemes curl cannot fetch pass, so only the URL's shape is
  // judged. The parsed handle is then discarded, and the text is returned exactly as given.
  CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) return Error{std::string("invalid value for `url`: ") + curl_url_strerror(rc)};
  return text;
}

Result<core::SemVer> read_version(const Json& manifest) {
  auto it = manifest.find("version");
  // "name" is consulted only when "version" is absent. A "version" of the wrong type fails instead
  // of falling back.
  if (it == manifest.end()) it = manifest.find("name");
  if (it == manifest.end()) return missing("version");
  if (!it->is_string()) return wrong_type(*it, "a string", "version");
  // Every leading 'v' is dropped, so both "v1.0.2" and "vv1.0.2" read as 1.0.2.
  std::string_view text = it->get_ref<const std::string&>();
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  auto version = core::parse_semver(text);
  if (!version) return Error{"invalid value for `version`: " + version.error()};
  return version;
}

Result<ReleaseManifestPlatform> read_platform(const Json& entry) {
  if (!entry.is_object()) return wrong_type(entry, "a platform object", "platforms");
  ReleaseManifestPlatform p;
  auto url = optional_string(entry, "url");
  if (!url) return Error{url.error()};
  // Both url and signature are checked for presence before the URL's shape. A missing signature is
  // therefore reported even when the URL is malformed.
  if (!url->has_value()) return missing("url");
  auto signature = optional_string(entry, "signature");
  if (!signature) return Error{signature.error()};
  if (!signature->has_value()) return missing("signature");
  auto checked = absolute_url(**url);
  if (!checked) return Error{checked.error()};
  auto elevated = optional_bool(entry, "with_elevated_task");
  if (!elevated) return Error{elevated.error()};
  return ReleaseManifestPlatform{**url, **signature, *elevated};
}

// The top-level package, used when there is no "platforms" member.
Result<ReleaseManifestPlatform> read_any_platform(const Json& manifest) {
  auto url = optional_string(manifest, "url");
  if (!url) return Error{url.error()};
  if (!url->has_value()) return Error{"the `url` field was not set on the updater response"};
  // Unlike read_platform, this checks the top-level URL's shape before the signature's presence,
  // and reports absence with the "not set on the updater response" texts.
  auto checked = absolute_url(**url);
  if (!checked) return Error{checked.error()};
  auto signature = optional_string(manifest, "signature");
  if (!signature) return Error{signature.error()};
  if (!signature->has_value())
    return Error{"the `signature` field was not set on the updater response"};
  auto elevated = optional_bool(manifest, "with_elevated_task");
  if (!elevated) return Error{elevated.error()};
  return ReleaseManifestPlatform{**url, **signature, *elevated};
}

Result<std::map<std::string, ReleaseManifestPlatform>> read_platforms(const Json& platforms) {
  if (!platforms.is_object()) return wrong_type(platforms, "an object", "platforms");
  std::map<std::string, ReleaseManifestPlatform> out;
  // One faulty entry fails the whole map, even an entry for a platform other than this one.
  for (const auto& [key, entry] : platforms.items()) {
    auto p = read_platform(entry);
    if (!p) return Error{p.error()};
    out.emplace(key, std::move(*p));
  }
  return out;
}

}  // namespace

Result<RemoteRelease> read_release_manifest(const Json& manifest) {
  // A non-object top level gets its own text, which names no field.
  if (!manifest.is_object())
    return Error{std::string("invalid type: ") + manifest.type_name() + ", expected a manifest object"};
  RemoteRelease release;
  auto version = read_version(manifest);
  if (!version) return Error{version.error()};
  release.version = std::move(*version);
  auto notes = optional_string(manifest, "notes");
  if (!notes) return Error{notes.error()};
  release.notes = std::move(*notes);
  auto date = optional_string(manifest, "pub_date");
  if (!date) return Error{date.error()};
  // pub_date is parsed only when present. Its parser's description is prefixed with the field
  // name.
  if (date->has_value()) {
    auto parsed = parse_rfc3339(**date);
    if (!parsed) return Error{"invalid value for `pub_date`: " + parsed.error()};
    release.pub_date = *parsed;
  }
  // A null "platforms" counts as absent and falls back to the top-level package. When "platforms"
  // is used, any_platform keeps its default-constructed value.
  if (auto it = manifest.find("platforms"); it != manifest.end() && !it->is_null()) {
    auto platforms = read_platforms(*it);
    if (!platforms) return Error{platforms.error()};
    release.platforms = std::move(*platforms);
  } else {
    auto any = read_any_platform(manifest);
    if (!any) return Error{any.error()};
    release.any_platform = std::move(*any);
  }
  return release;
}

}  // namespace update
