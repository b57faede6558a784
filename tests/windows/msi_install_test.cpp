// A real MSI package (built by the test script with wixl) installed by the
// launcher through wine's msiexec with the composed parameters: the file it
// carries lands where the package (or the extra INSTALLDIR property) says,
// and the properties it reads are the ones composed.
//
// The package records AUTOLAUNCHAPP and "args:" + LAUNCHAPPARGS under
// HKLM\Software\Tamarel Essai\<case>.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <filesystem>

#include "tests/windows/support.h"
#include "update/installer_command.h"
#include "update/system_launcher.h"
#include "update/update_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using update::InstallerMode;
using windows_test::utf8;

namespace {

fs::path program_files() {
  wchar_t folder[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(L"ProgramW6432", folder, MAX_PATH);
  if (length == 0) length = GetEnvironmentVariableW(L"ProgramFiles", folder, MAX_PATH);
  return fs::path(std::wstring(folder, length));
}

// The package of `letter` copied the way a download is: written into a new
// update folder of a temporary folder whose name has spaces and accents.
fs::path place_package(char letter) {
  fs::path source = windows_test::program_folder() / L"fixtures" /
                    (std::wstring(L"tamarel-essai-") + wchar_t(letter) + L".msi");
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << "missing " << utf8(source) << ": run scripts/run-windows-tests.sh";
  fs::path temp = windows_test::temp_folder() / L"Mes paquets \u00e9t\u00e9";
  fs::create_directories(temp);
  auto folder = update::make_update_folder(temp);
  EXPECT_TRUE(folder);
  fs::path package = *folder / (L".tmp" + windows_test::wide(update::random_alphanumeric(6)) + L".msi");
  EXPECT_TRUE(update::write_new_file(package, bytes));
  return package;
}

struct Installed {
  bool file = false;
  std::optional<std::string> launch_args, auto_launch;
};

// The package copies its file before it writes its registry values, so the
// installation is over once the values are there (or the patience is).
Installed wait_for_install(const fs::path& marker, const std::wstring& key) {
  Installed seen;
  auto deadline = std::chrono::steady_clock::now() + 90s;
  while (!(seen.launch_args = windows_test::machine_registry_text(key, L"LaunchArgs")) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  seen.file = fs::exists(marker);
  seen.auto_launch = windows_test::machine_registry_text(key, L"AutoLaunch");
  return seen;
}

TEST(MsiInstall, PassiveFromAnAccentedFolderLandsWhereThePackageSays) {
  fs::path package = place_package('a');
  update::UpdaterSettings settings;
  settings.installer_mode = InstallerMode::passive;
  const char* root = std::getenv("SYSTEMROOT");
  ASSERT_NE(root, nullptr);
  auto command = update::msi_command(utf8(package), settings, std::string(root));

  auto started = update::make_system_launcher()->start(command.program, command.parameters);
  ASSERT_TRUE(started) << started.error();
  auto seen = wait_for_install(program_files() / L"Tamarel Essai A" / L"marker.txt",
                               L"Software\\Tamarel Essai\\A");
  EXPECT_TRUE(seen.file) << "marker.txt did not land in " << utf8(program_files());
  EXPECT_EQ(seen.launch_args.value_or("(none)"), "args:");
  EXPECT_EQ(seen.auto_launch.value_or("(none)"), "True");
}

// msiexec named without a folder, as when SYSTEMROOT is not set, with a
// stand-in "msiexec.exe" planted beside the application: the system's runs.
TEST(MsiInstall, QuietWithStartArgumentsAndAnInstallFolderProperty) {
  fs::path planted = windows_test::program_folder() / L"msiexec.exe";
  fs::copy_file(windows_test::program_folder() / L"installer_standin.exe", planted,
                fs::copy_options::overwrite_existing);
  fs::path target = program_files() / L"Tamarel \u00c9ssai B ici";
  fs::path package = place_package('b');
  update::UpdaterSettings settings;
  settings.installer_mode = InstallerMode::quiet;
  settings.current_args = {"--name=two words", "plain", "--flag=value"};
  settings.installer_args = {"INSTALLDIR=\"" + utf8(target) + "\""};
  auto command = update::msi_command(utf8(package), settings, std::nullopt);
  ASSERT_EQ(command.program, "msiexec.exe");

  auto started = update::make_system_launcher()->start(command.program, command.parameters);
  ASSERT_TRUE(started) << started.error();
  auto seen = wait_for_install(target / L"marker.txt", L"Software\\Tamarel Essai\\B");
  EXPECT_TRUE(seen.file) << "marker.txt did not land in " << utf8(target);
  EXPECT_EQ(seen.auto_launch.value_or("(none)"), "True");
  EXPECT_FALSE(fs::exists(fs::path(planted).concat(L".record"))) << "the planted msiexec ran";
  fs::remove(planted);

  // Windows' msiexec reads "" inside a quoted value as one double quote, so
  // the relaunched program gets --name="two words" as one argument.
  const std::string windows_reading = "args:--name=\"two words\" plain --flag=value";
  std::string value = seen.launch_args.value_or("(none)");
  auto without_quotes = [](std::string text) { return std::erase(text, '"'), text; };
  // The whole value arrives as one property, its words and spaces intact.
  EXPECT_EQ(without_quotes(value), without_quotes(windows_reading));
  if (value != windows_reading && value == without_quotes(windows_reading))
    GTEST_SKIP() << "everything above passed; wine's msiexec drops the doubled double quotes "
                    "inside a quoted property value (Windows keeps one of each pair), so the "
                    "quotes LAUNCHAPPARGS carries cannot be checked under wine: got " << value;
  EXPECT_EQ(value, windows_reading);
}

}  // namespace
