#include "update/deb_installer.h"

#include <filesystem>
#include <system_error>

#include "update/deb_control.h"
#include "update/package_format.h"
#include "update/update_errors.h"
#include "update/update_folder.h"

namespace fs = std::filesystem;

namespace update {
namespace {

// pkexec's codes for a dismissed prompt and for a refused or impossible
// authorisation; dpkg itself never ends with either.
bool cancelled(int code) { return code == 126 || code == 127; }

// Removes the update folder when the installation is over, whatever its end:
// dpkg has copied what it needs, and a failed run leaves nothing behind.
class FolderRemover {
 public:
  explicit FolderRemover(fs::path folder) : folder_(std::move(folder)) {}
  ~FolderRemover() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  FolderRemover(const FolderRemover&) = delete;
  FolderRemover& operator=(const FolderRemover&) = delete;

 private:
  fs::path folder_;
};

Result<void> run_dpkg(const fs::path& file, const UpdaterSettings& settings,
                      Launcher& launcher) {
  InstallerCommand command = deb_install_command(file.string(), settings);
  auto code = launcher.run_and_wait(command.program, command.parameters);
  if (!code) return privilege_start_error(command.program, code.error());
  if (*code == 0) return {};
  if (cancelled(*code)) return Error{kInstallCancelled};
  return dpkg_failed_error(*code);
}

// The control file must name what the signature names: a package signed
// for this version could still carry another one inside.
Result<void> check_identity(const fs::path& file, const Update& update, const UpdaterSettings& settings) {
  auto identity = read_deb_identity(file);
  if (!identity) return Error{identity.error()};
  if (identity->package == settings.package_name && identity->version == update.version) return {};
  return deb_identity_error(settings.package_name + " " + update.version,
                            identity->package + " " + identity->version);
}

}  // namespace

InstallerCommand deb_install_command(const std::string& package_path,
                                     const UpdaterSettings& settings) {
  InstallerCommand command;
  auto words = settings.privilege_command;
  if (words.empty()) words = {kDpkgProgram};  // already privileged: dpkg itself
  else words.push_back(kDpkgProgram);
  command.program = words.front();
  command.parameters.assign(words.begin() + 1, words.end());
  command.parameters.push_back("-i");
  command.parameters.push_back(package_path);
  return command;
}

Result<void> install_deb_package(std::string_view package, const Update& update,
                                 const UpdaterSettings& settings, Host& host, Launcher& launcher) {
  if (recognise_package(package) != PackageFormat::deb) return Error{kNotADebianPackage};
  auto folder = make_update_folder(settings.temp_folder);
  if (!folder) return Error{folder.error()};
  {
    FolderRemover remover(*folder);
    fs::path file = *folder / (".tmp" + random_alphanumeric(6) + ".deb");
    if (auto written = write_new_file(file, package); !written) return written;
    if (auto identity = check_identity(file, update, settings); !identity) return identity;
    if (auto installed = run_dpkg(file, settings, launcher); !installed) return installed;
  }
  if (auto restarted = launcher.start(settings.restart_program, settings.current_args); !restarted)
    return restart_error(settings.product_name, restarted.error());
  host.exit(0);
  return {};  // not reached: exit() ends the process
}

}  // namespace update
