// Installing a verified Debian package with dpkg behind the system's
// privilege prompt, then starting the program again.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "update/host.h"
#include "update/installer_command.h"
#include "update/update_check.h"
#include "update/updater_settings.h"

namespace update {

// The package manager the privilege command runs. dpkg rather than apt-get:
// it installs exactly the verified file and nothing fetched besides it, and
// it can be pointed at a throwaway root, so the tests install for real.
inline constexpr const char* kDpkgProgram = "/usr/bin/dpkg";

// The privilege command's first word as the program, then its other words,
// kDpkgProgram, "-i" and `package_path`; dpkg itself as the program when the
// privilege command is empty (a process that is already root).
InstallerCommand deb_install_command(const std::string& package_path,
                                     const UpdaterSettings& settings);

// Refuses anything but a Debian package with kNotADebianPackage before
// anything is written or run. Otherwise writes it into a new update folder
// of the temporary folder, refuses it with deb_identity_error unless its
// control file names settings.package_name and `update.version` (or with
// deb_unreadable_error when dpkg-deb cannot read it), runs deb_install_command through
// `launcher.run_and_wait`, and removes the folder. On exit code 0 it starts
// `settings.restart_program` with the current arguments (same working
// folder, so the same books) and ends the process through `host.exit(0)`, so
// it returns only on failure: the input/output error of the write,
// kInstallCancelled for exit code 126 or 127 (the prompt dismissed or no
// authorisation), dpkg_failed_error for any other code, the privilege start
// error when the command could not start, or restart_error.
Result<void> install_deb_package(std::string_view package, const Update& update,
                                 const UpdaterSettings& settings, Host& host, Launcher& launcher);

}  // namespace update
