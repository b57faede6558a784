// The two ways an installation runs: asked for by the page, or after the
// user said Yes to the question box.
#pragma once

#include <optional>
#include <string>

#include "update/host.h"
#include "update/update_check.h"
#include "update/updater_settings.h"

namespace update {

// Refuses an update not newer than the running version (package_identity.h),
// downloads the package (progress events, then "DOWNLOADED"), verifies its
// signature and that its trusted comment names this product, the announced
// version and this platform, and installs it the way the settings' package
// kind says (the Windows installer, or dpkg for a Debian package whose
// control file names the same). Returns only when the installer could not be
// started (the process ends otherwise): the error text, or nothing when the
// install step returned without ending the process.
Result<void> download_verify_install(const Update& update, const UpdaterSettings& settings,
                                     Host& host, Launcher& launcher);

// "PENDING", then download_verify_install; "ERROR" with its text on failure,
// "DONE" when it returns normally. Runs on a worker.
void run_page_driven_installation(const Update& update, const UpdaterSettings& settings,
                                  Host& host, Launcher& launcher);

// As the page-driven one without "PENDING". Runs on a worker.
void run_prompted_installation(const Update& update, const UpdaterSettings& settings, Host& host,
                               Launcher& launcher);

}  // namespace update
