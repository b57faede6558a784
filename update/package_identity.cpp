/*
 * Enforces two identity rules on an update whose signature already verified. check_newer compares
 * parsed semantic versions. check_signed_identity reads the signed trusted comment word by word
 * and matches its first three words against the settings and the announced version.
 */
#include "update/package_identity.h"

#include <sstream>
#include <string>

#include "core/semver.h"
#include "update/update_errors.h"

namespace update {

Result<void> check_newer(const Update& update, const UpdaterSettings& settings) {
  auto offered = core::parse_semver(update.version);
  auto running = core::parse_semver(settings.current_version);
  // An unreadable version on either side is refused, and so is an equal one: 1.0.2 offered against
  // 1.0.2 running fails.
  if (!offered || !running || !(*offered > *running))
    return not_newer_error(update.version, settings.current_version);
  return {};
}

Result<void> check_signed_identity(std::string_view trusted_comment, const Update& update,
                                   const UpdaterSettings& settings) {
  std::istringstream words{std::string(trusted_comment)};
  std::string product, version, platform;
  // Words after the third are never read, so the file name that follows them has no effect on the
  // check.
  words >> product >> version >> platform;
  if (product == settings.package_name && version == update.version && platform == settings.platform_key)
    return {};
  return signed_for_other_error(settings.package_name + " " + update.version + " " + settings.platform_key,
                                std::string(trusted_comment));
}

}  // namespace update
