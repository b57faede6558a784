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
  // Tokens of the installer's command line, each already quoted for the
  // program that reads it; joined by single spaces when started.
  std::vector<std::string> parameters;
};

// One argument quoted so that CommandLineToArgvW and the C runtime give it
// back unchanged: as it is when it is not empty and holds no space, tab,
// line feed, vertical tab or double quote; otherwise between double quotes,
// with each double quote escaped by a backslash and the backslashes before a
// double quote or before the closing quote doubled. Works on UTF-8 text, as
// no byte of a multi-byte sequence is one of these characters.
std::string quote_argument(std::string_view argument);

// The arguments quoted one by one and joined by single spaces.
std::string join_arguments(const std::vector<std::string>& arguments);

// The MSI arguments of a mode: "/qb+", "/quiet" or "/passive".
std::vector<std::string> msi_mode_arguments(InstallerMode mode);
// The NSIS arguments of a mode: none, "/S /R /NS" or "/P /R /NS".
std::vector<std::string> nsis_mode_arguments(InstallerMode mode);

// msiexec with "/i", the package path (quoted when it holds a space, so a
// user folder with a space still installs), the mode's arguments,
// "/promptrestart", the extra arguments as they are (they are msiexec's own
// syntax, PROPERTY="value"), "AUTOLAUNCHAPP=True" and LAUNCHAPPARGS="..."
// with the escaped current arguments. The program is `system_root` +
// "\System32\msiexec.exe", or "msiexec.exe" without one.
InstallerCommand msi_command(const std::string& package_path, const UpdaterSettings& settings,
                             const std::optional<std::string>& system_root);

// The installer itself with the mode's arguments, "/UPDATE", "/ARGS", the
// current arguments, each quoted so that the installer receives it as one
// argument, exactly (an argument with a space would otherwise arrive as
// two), and the extra arguments as they are: like msiexec's, they are
// written in the installer's own syntax (NSIS wants "/D=C:\Program Files\X"
// unquoted, last).
InstallerCommand nsis_command(const std::string& installer_path, const UpdaterSettings& settings);

// One start argument as it goes inside LAUNCHAPPARGS="...": "" becomes four
// double quotes; an argument without space or double quote is unchanged;
// otherwise its double quotes are doubled twice and it is wrapped in two
// double quotes on each side, or, for "-name=value", only the value is.
std::string escape_launch_argument(std::string_view argument);

}  // namespace update
