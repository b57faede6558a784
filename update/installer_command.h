// The command lines that start a Windows installer for an update.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/updater_settings.h"

namespace update {

struct InstallerCommand {
  std::string program;
  std::vector<std::string> parameters;  // joined by single spaces when started
};

// The MSI arguments of a mode: "/qb+", "/quiet" or "/passive".
std::vector<std::string> msi_mode_arguments(InstallerMode mode);
// The NSIS arguments of a mode: none, "/S /R /NS" or "/P /R /NS".
std::vector<std::string> nsis_mode_arguments(InstallerMode mode);

// msiexec with "/i", the package path (in double quotes when it holds a
// space, so a user folder with a space still installs), the mode's
// arguments, "/promptrestart", the extra arguments, "AUTOLAUNCHAPP=True" and
// LAUNCHAPPARGS="..." with the escaped current arguments. The program is
// `system_root` + "\System32\msiexec.exe", or "msiexec.exe" without one.
InstallerCommand msi_command(const std::string& package_path, const UpdaterSettings& settings,
                             const std::optional<std::string>& system_root);

// The installer itself with the mode's arguments, "/UPDATE", "/ARGS", the
// current arguments as they are and the extra arguments.
InstallerCommand nsis_command(const std::string& installer_path, const UpdaterSettings& settings);

// One start argument as it goes inside LAUNCHAPPARGS="...": "" becomes four
// double quotes; an argument without space or double quote is unchanged;
// otherwise its double quotes are doubled twice and it is wrapped in two
// double quotes on each side, or, for "-name=value", only the value is.
std::string escape_launch_argument(std::string_view argument);

}  // namespace update
