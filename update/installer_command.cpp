/*
 * Builds the command lines that start a Windows installer, either msiexec for an MSI package or
 * the NSIS installer itself. quote_argument gives a token the quoting a C-runtime argument reader
 * undoes. escape_launch_argument nests the current arguments inside msiexec's LAUNCHAPPARGS
 * property value. The mode tables pick each installer's own switches, and the extra settings
 * arguments pass through unquoted.
 */
#include "update/installer_command.h"

namespace update {

std::vector<std::string> msi_mode_arguments(InstallerMode mode) {
  switch (mode) {
    case InstallerMode::basic_ui: return {"/qb+"};
    case InstallerMode::quiet: return {"/quiet"};
    case InstallerMode::passive: return {"/passive"};
  }
  return {};
}

std::vector<std::string> nsis_mode_arguments(InstallerMode mode) {
  switch (mode) {
    case InstallerMode::basic_ui: return {};
    case InstallerMode::quiet: return {"/S", "/R", "/NS"};
    case InstallerMode::passive: return {"/P", "/R", "/NS"};
  }
  return {};
}

std::string quote_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
    return std::string(argument);
  // Example: the four characters a, backslash, double quote, b become "a\\\"b", with three
  // backslashes before the escaped quote; a trailing backslash, as in C:\x y\, comes out doubled
  // before the closing quote.
  std::string quoted = "\"";
  std::size_t backslashes = 0;  // the run of backslashes just read
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a double quote: there they are doubled,
    // and one more escapes the quote itself.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');  // they come before the closing quote
  quoted += '"';
  return quoted;
}

std::string join_arguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& a : arguments) {
    if (!line.empty()) line += ' ';
    line += quote_argument(a);
  }
  return line;
}

std::string escape_launch_argument(std::string_view arg) {
  if (arg.empty()) return "\"\"\"\"";
  if (arg.find_first_of(" \"") == std::string_view::npos) return std::string(arg);
  std::string escaped;
  for (char c : arg) {
    if (c == '"') escaped += "\"\"\"\"";
    else escaped += c;
  }
  std::size_t equals = escaped.find('=');
  // Example: -name=a b becomes -name=""a b"", with only the value wrapped, while a b without a
  // leading dash becomes ""a b"".
  if (escaped.front() == '-' && equals != std::string::npos)
    return escaped.substr(0, equals) + "=\"\"" + escaped.substr(equals + 1) + "\"\"";
  return "\"\"" + escaped + "\"\"";
}

InstallerCommand msi_command(const std::string& package_path, const UpdaterSettings& settings,
                             const std::optional<std::string>& system_root) {
  InstallerCommand command;
  command.program = system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe";
  auto& p = command.parameters;
  p.push_back("/i");
  // A Windows path holds no double quote and here ends with ".msi", so this
  // quoting is also what msiexec's own reader expects.
  p.push_back(quote_argument(package_path));
  for (auto& a : msi_mode_arguments(settings.installer_mode)) p.push_back(a);
  p.push_back("/promptrestart");
  // Extra arguments go in verbatim after the mode switches and before the launch properties,
  // because they are already in msiexec's property syntax.
  p.insert(p.end(), settings.installer_args.begin(), settings.installer_args.end());
  p.push_back("AUTOLAUNCHAPP=True");
  std::string launch_args;
  for (const auto& arg : settings.current_args) {
    if (!launch_args.empty()) launch_args += ' ';
    launch_args += escape_launch_argument(arg);
  }
  // Example: the current arguments --x and a b give LAUNCHAPPARGS="--x ""a b""", with the whole
  // list inside one outer pair of double quotes.
  p.push_back("LAUNCHAPPARGS=\"" + launch_args + "\"");
  return command;
}

InstallerCommand nsis_command(const std::string& installer_path, const UpdaterSettings& settings) {
  InstallerCommand command;
  command.program = installer_path;
  auto& p = command.parameters;
  // Assigns rather than appends, so the mode switches always come first.
  p = nsis_mode_arguments(settings.installer_mode);
  p.push_back("/UPDATE");
  p.push_back("/ARGS");
  for (const auto& a : settings.current_args) p.push_back(quote_argument(a));
  // Extra arguments come last, after the quoted current arguments, which keeps an NSIS /D=
  // argument at the end.
  p.insert(p.end(), settings.installer_args.begin(), settings.installer_args.end());
  return command;
}

}  // namespace update
