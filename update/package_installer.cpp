#include "update/package_installer.h"

#include <filesystem>
#include <system_error>

#include "update/installer_command.h"
#include "update/package_format.h"
#include "update/update_errors.h"
#include "update/update_folder.h"
#include "update/zip_unpack.h"

namespace fs = std::filesystem;

namespace update {
namespace {

struct Installer {
  fs::path path;
  bool msi = false;  // otherwise an NSIS installer
};

// The first top-level entry, in the file system's order, whose extension is
// exactly "exe" or "msi".
Result<Installer> find_installer(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    auto extension = it->path().extension();
    if (extension == ".exe") return Installer{it->path(), false};
    if (extension == ".msi") return Installer{it->path(), true};
  }
  if (ec) return io_error(ec.message());
  return Error{kInvalidBinaryFormat};
}

Result<Installer> place_package(std::string_view package, const fs::path& folder) {
  switch (recognise_package(package)) {
    case PackageFormat::zip: {
      if (auto unpacked = unpack_zip(package, folder); !unpacked) return Error{unpacked.error()};
      return find_installer(folder);
    }
    case PackageFormat::nsis:
    case PackageFormat::msi: {
      bool msi = recognise_package(package) == PackageFormat::msi;
      fs::path file = folder / (".tmp" + random_alphanumeric(6) + (msi ? ".msi" : ".exe"));
      if (auto written = write_new_file(file, package); !written) return Error{written.error()};
      return Installer{file, msi};
    }
    case PackageFormat::deb:  // installed by dpkg, never on Windows
    case PackageFormat::unknown: break;
  }
  return Error{kInvalidBinaryFormat};
}

Result<void> start_installer(const InstallerCommand& command, Host& host, Launcher& launcher) {
  if (auto started = launcher.start(command.program, command.parameters); !started) return started;
  host.exit(0);
  return {};  // not reached: exit() ends the process
}

// The elevated-task route for an MSI package. Returns the package path that
// the plain msiexec route should use when the task is not there or did not
// succeed. The moved package or an unstartable task tool is a failure.
Result<fs::path> try_elevated_task(const fs::path& msi, const UpdaterSettings& settings,
                                   Host& host, Launcher& launcher) {
  std::string product = settings.executable_name;
  for (auto pos = product.find(".exe"); pos != std::string::npos; pos = product.find(".exe"))
    product.erase(pos, 4);
  const std::string task = "Update " + product + " - Skip UAC";
  auto query = launcher.run_and_wait("schtasks", {"/QUERY", "/TN", task});
  if (!query || *query != 0) return msi;
  fs::path moved = path_from_utf8(settings.temp_folder) /
                   path_from_utf8(settings.executable_name).replace_extension("msi");
  std::error_code ec;
  fs::rename(msi, moved, ec);
  if (ec) return io_error(ec.message());
  auto run = launcher.run_and_wait("schtasks", {"/RUN", "/TN", task});
  if (!run) return Error{run.error()};
  if (*run == 0) host.exit(0);
  return moved;
}

}  // namespace

Result<void> install_package(std::string_view package, const Update& update,
                             const UpdaterSettings& settings, Host& host, Launcher& launcher,
                             const std::optional<std::string>& system_root) {
  auto folder = make_update_folder(path_from_utf8(settings.temp_folder));
  if (!folder) return Error{folder.error()};
  auto installer = place_package(package, *folder);
  if (!installer) return Error{installer.error()};
  if (!installer->msi)
    return start_installer(nsis_command(utf8_from_path(installer->path), settings), host, launcher);
  fs::path msi = installer->path;
  if (update.with_elevated_task) {
    auto route = try_elevated_task(msi, settings, host, launcher);
    if (!route) return Error{route.error()};
    msi = *route;
  }
  return start_installer(msi_command(utf8_from_path(msi), settings, system_root), host, launcher);
}

}  // namespace update
