/*
 * Runs one update from version check to installer launch and reports the outcome to the host as
 * status events. download_verify_install chains the steps in a fixed order and stops at the first
 * failure: version check, download, signature check, signed identity check, then the installer
 * chosen by the settings' package kind. The two run_ functions wrap it, differ only in whether
 * "PENDING" goes out first, and turn its result into "DONE" or "ERROR".
 */
#include "update/installation.h"

#include <cstdlib>

#include "update/deb_installer.h"
#include "update/minisign.h"
#include "update/package_download.h"
#include "update/package_identity.h"
#include "update/package_installer.h"
#include "update/update_events.h"

namespace update {
namespace {

// None when SYSTEMROOT is unset; the value is handed to install_package as it is.
std::optional<std::string> system_root() {
  const char* value = std::getenv("SYSTEMROOT");
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void report(Host& host, const Result<void>& outcome) {
  if (outcome) send_status(host, "DONE");
  else send_status(host, "ERROR", outcome.error());
}

}  // namespace

Result<void> download_verify_install(const Update& update, const UpdaterSettings& settings,
                                     Host& host, Launcher& launcher) {
  // Checked first, so no package is downloaded for an update that is not newer.
  if (auto newer = check_newer(update, settings); !newer) return newer;
  auto package = download_package(update.download_url, settings, host);
  if (!package) return Error{package.error()};
  send_status(host, "DOWNLOADED");
  // Nothing touches the disk before these checks have passed.
  if (auto verified = verify_package_signature(*package, update.signature, settings.public_key);
      !verified)
    return verified;
  // Read from the same signature setting that was just verified, so the comment checked next is
  // the text the global signature covers.
  auto comment = signed_trusted_comment(update.signature);
  if (!comment) return Error{comment.error()};
  if (auto identity = check_signed_identity(*comment, update, settings); !identity) return identity;
  if (settings.package_kind == PackageKind::debian)
    return install_deb_package(*package, update, settings, host, launcher);
  return install_package(*package, update, settings, host, launcher, system_root());
}

void run_page_driven_installation(const Update& update, const UpdaterSettings& settings,
                                  Host& host, Launcher& launcher) {
  send_status(host, "PENDING");
  report(host, download_verify_install(update, settings, host, launcher));
}

void run_prompted_installation(const Update& update, const UpdaterSettings& settings, Host& host,
                               Launcher& launcher) {
  report(host, download_verify_install(update, settings, host, launcher));
}

}  // namespace update
