// Handing a verified update package to the Windows installer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "update/host.h"
#include "update/update_check.h"
#include "update/updater_settings.h"

namespace update {

// Writes or unpacks the verified `package` into a new ".tmp" folder of the
// temporary folder, picks the installer (the first top-level "exe" or "msi"
// of a ZIP, or the bare executable or MSI package), and starts it through
// `launcher`. Once an installer has started, the process ends through
// `host.exit(0)`, so this returns only on failure: the input/output error,
// the ZIP reader's text, "invalid updater binary format", or the launcher's
// error. `system_root` is the SYSTEMROOT environment value, if any.
// With the elevated-task flag an MSI goes first through the scheduled task
// "Update <product> - Skip UAC", which installs without an elevation prompt.
Result<void> install_package(std::string_view package, const Update& update,
                             const UpdaterSettings& settings, Host& host, Launcher& launcher,
                             const std::optional<std::string>& system_root);

}  // namespace update
