// Which installer a verified package turns into, and the exact command that
// starts it, for each package form, installer mode and route.
#include <gtest/gtest.h>

#include <regex>

#include "tests/update/support/files.h"
#include "tests/update/support/recording_host.h"
#include "tests/update/support/temp_dir.h"
#include "tests/update/support/zip_maker.h"
#include "update/installer_command.h"
#include "update/package_installer.h"

// Rows leave out the trailing members they do not need.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using update::InstallerMode;
using update_test::LaunchCall;

// The same fixed prefix plus text as in the format tests; the rows expect it run through msiexec
// as a .msi file.
const std::string kCompound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "msi body";

// One install_package scenario: the package bytes, the settings and offer it runs with, the
// scripted schtasks answers, and the calls and error expected.
struct Row {
  std::string name;
  std::string package;
  InstallerMode mode = InstallerMode::passive;
  std::vector<std::string> args;        // current start arguments
  std::vector<std::string> extra;       // extra installer arguments
  // When set, msiexec is called by its full path under this folder's System32; otherwise by its
  // bare name.
  std::optional<std::string> system_root;
  bool elevated = false;
  std::vector<Result<int>> schtasks;    // answers of run_and_wait, in order
  // Puts the temporary folder inside my folder, so package paths contain a space and must be
  // quoted.
  bool space_in_temp = false;
  // Calls with "<tmp>" for the temporary folder, "<dir>" for the update
  // folder and ".tmpXXXXXX" for random names.
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;
  std::string error;  // "" when the process ends with status 0
  bool runs_task = false;  // the scheduled task installed it: no msiexec
};

// Replaces the update folder before the temporary folder because the first sits inside the second.
// With tmp /r and dir /r/.tmpAb12Cd, /r/.tmpAb12Cd/setup.msi becomes <dir>/setup.msi, whereas the
// other order would leave <tmp>/.tmpXXXXXX/setup.msi. Empty strings are skipped so the search
// cannot loop forever.
std::string normalise(std::string text, const std::string& tmp, const std::string& dir) {
  for (auto [from, to] : {std::pair{dir, std::string("<dir>")}, std::pair{tmp, std::string("<tmp>")}})
    for (std::size_t pos; !from.empty() && (pos = text.find(from)) != std::string::npos;)
      text.replace(pos, from.size(), to);
  // Masks the six random characters of any temporary name, whatever extension follows.
  return std::regex_replace(text, std::regex("\\.tmp[A-Za-z0-9]{6}"), ".tmpXXXXXX");
}

// Zip packages run the setup found inside. A bare executable runs as an NSIS installer: /P /R /NS
// for passive, /S /R /NS for quiet, nothing for basic, then /UPDATE /ARGS, the start arguments,
// and last the extra arguments. Compound documents go to msiexec with /passive, /quiet or /qb+,
// and there the extra arguments come before AUTOLAUNCHAPP.
TEST(InstallComposition, EachPackageStartsItsInstallerWithTheExactCommand) {
  // A zip with a readme beside setup.msi. Four rows reuse it, and in each the msi inside is the
  // one picked.
  std::string zip_msi = update_test::make_zip({{"readme.txt", "read me"}, {"setup.msi", kCompound}});
  // In LAUNCHAPPARGS each start argument is escaped, the results are joined by spaces, and the
  // whole is wrapped in one pair of quotes. So --name=two words, plain and an empty argument
  // become the quoted value shown in the compound-document quiet row.
  const Row rows[] = {
      {"zip with readme and msi", zip_msi, InstallerMode::passive, {}, {}, {}, false, {}, false,
       {{"msiexec.exe",
         {"/i", "<dir>/setup.msi", "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
          "LAUNCHAPPARGS=\"\""}}}},
      {"zip with only an upper-case SETUP.EXE", update_test::make_zip({{"SETUP.EXE", "MZ"}}),
       InstallerMode::passive, {}, {}, {}, false, {}, false, {}, "invalid updater binary format"},
      {"zip reaching outside its folder", update_test::make_zip({{"../x.exe", "MZ"}}),
       InstallerMode::passive, {}, {}, {}, false, {}, false, {},
       "invalid Zip archive: entry `../x.exe` leaves the update folder"},
      {"bare NSIS installer, passive", "MZ body", InstallerMode::passive, {"--open", "file.txt"},
       {}, {}, false, {}, false,
       {{"<dir>/.tmpXXXXXX.exe", {"/P", "/R", "/NS", "/UPDATE", "/ARGS", "--open", "file.txt"}}}},
      {"bare NSIS installer, start arguments with spaces, quotes and backslashes",
       "MZ body", InstallerMode::passive, {"C:\\Mes documents\\", "say \"hi\"", ""},
       {"/D=C:\\Program Files\\Tamarel"}, {}, false, {}, false,
       {{"<dir>/.tmpXXXXXX.exe",
         {"/P", "/R", "/NS", "/UPDATE", "/ARGS", "\"C:\\Mes documents\\\\\"",
          "\"say \\\"hi\\\"\"", "\"\"", "/D=C:\\Program Files\\Tamarel"}}}},
      {"bare NSIS installer, quiet, extra arguments", "MZ body", InstallerMode::quiet, {},
       {"/D=C:\\App"}, {}, false, {}, false,
       {{"<dir>/.tmpXXXXXX.exe", {"/S", "/R", "/NS", "/UPDATE", "/ARGS", "/D=C:\\App"}}}},
      {"bare NSIS installer, basic", "MZ body", InstallerMode::basic_ui, {}, {}, {}, false, {},
       false, {{"<dir>/.tmpXXXXXX.exe", {"/UPDATE", "/ARGS"}}}},
      {"compound document, quiet, start arguments escaped", kCompound, InstallerMode::quiet,
       {"--name=two words", "plain", ""}, {}, "C:\\Windows", false, {}, false,
       {{"C:\\Windows\\System32\\msiexec.exe",
         {"/i", "<dir>/.tmpXXXXXX.msi", "/quiet", "/promptrestart", "AUTOLAUNCHAPP=True",
          "LAUNCHAPPARGS=\"--name=\"\"two words\"\" plain \"\"\"\"\""}}}},
      {"compound document, basic, extra arguments", kCompound, InstallerMode::basic_ui, {},
       {"PROP=1"}, {}, false, {}, false,
       {{"msiexec.exe",
         {"/i", "<dir>/.tmpXXXXXX.msi", "/qb+", "/promptrestart", "PROP=1", "AUTOLAUNCHAPP=True",
          "LAUNCHAPPARGS=\"\""}}}},
      {"package path with a space is quoted", kCompound, InstallerMode::passive, {}, {}, {}, false,
       {}, true,
       {{"msiexec.exe",
         {"/i", "\"<dir>/.tmpXXXXXX.msi\"", "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
          "LAUNCHAPPARGS=\"\""}}}},
      {"two bytes of junk", "ab", InstallerMode::passive, {}, {}, {}, false, {}, false, {},
       "invalid updater binary format"},
      {"one byte", "M", InstallerMode::passive, {}, {}, {}, false, {}, false, {},
       "invalid updater binary format"},
      {"elevated task installs it", zip_msi, InstallerMode::passive, {}, {}, {}, true, {0, 0},
       false,
       {{"schtasks", {"/QUERY", "/TN", "Update Tamarel - Skip UAC"}},
        {"schtasks", {"/RUN", "/TN", "Update Tamarel - Skip UAC"}}},
       "", true},
      {"no elevated task: plain msiexec", zip_msi, InstallerMode::passive, {}, {}, {}, true, {1},
       false,
       {{"schtasks", {"/QUERY", "/TN", "Update Tamarel - Skip UAC"}},
        {"msiexec.exe",
         {"/i", "<dir>/setup.msi", "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
          "LAUNCHAPPARGS=\"\""}}}},
      {"elevated task failing: msiexec on the moved package", zip_msi, InstallerMode::passive, {},
       {}, {}, true, {0, 1}, false,
       {{"schtasks", {"/QUERY", "/TN", "Update Tamarel - Skip UAC"}},
        {"schtasks", {"/RUN", "/TN", "Update Tamarel - Skip UAC"}},
        {"msiexec.exe",
         {"/i", "<tmp>/Tamarel.msi", "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
          "LAUNCHAPPARGS=\"\""}}}},
      {"task tool that cannot start after the move", zip_msi, InstallerMode::passive, {}, {}, {},
       true, {0, Error{"`not found`"}}, false,
       {{"schtasks", {"/QUERY", "/TN", "Update Tamarel - Skip UAC"}},
        {"schtasks", {"/RUN", "/TN", "Update Tamarel - Skip UAC"}}},
       "`not found`"},
  };

  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    update_test::TempDir root;
    // Only the space row uses a subfolder; every other row works in the temporary root directly.
    auto tmp = row.space_in_temp ? root.path() / "my folder" : root.path();
    std::filesystem::create_directories(tmp);
    update::UpdaterSettings settings;
    settings.installer_mode = row.mode;
    settings.current_args = row.args;
    settings.installer_args = row.extra;
    // In the task rows the moved package is named after this executable name, with .msi in place
    // of .exe.
    settings.executable_name = "Tamarel.exe";
    settings.temp_folder = tmp.string();
    update::Update offer;
    offer.with_elevated_task = row.elevated;
    update_test::RecordingHost host;
    update_test::RecordingLauncher launcher;
    launcher.wait_results = row.schtasks;

    std::optional<std::string> error;
    // Unlike the Debian test, only the error text is checked, not whether the run ended by exit or
    // by return.
    try {
      auto outcome = update::install_package(row.package, offer, settings, host, launcher,
                                             row.system_root);
      if (!outcome) error = outcome.error();
    } catch (const update_test::ProcessExit& e) {
      EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(error.value_or(""), row.error);

    // The update folder is the entry of tmp whose name starts with .tmp. When there is none, dir
    // stays empty and normalise skips it.
    std::string dir;
    for (auto& entry : std::filesystem::directory_iterator(tmp))
      if (entry.path().filename().string().rfind(".tmp", 0) == 0) dir = entry.path().string();
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    for (auto& call : launcher.calls()) {
      std::vector<std::string> params;
      for (auto& p : call.parameters) params.push_back(normalise(p, tmp.string(), dir));
      calls.emplace_back(normalise(call.program, tmp.string(), dir), params);
    }
    EXPECT_EQ(calls, row.calls);
    // A query answering 0 followed by a run answering 0 means the task installed the package,
    // which was moved into the temporary folder. A run answering 1 falls back to msiexec on that
    // moved file. A run that cannot start returns its error, with no fallback.
    if (row.runs_task) {
      EXPECT_TRUE(std::filesystem::exists(tmp / "Tamarel.msi"));
    }
  }
}

// Each argument as CommandLineToArgvW must read it back; the Windows tests run
// the same table through the real reader under wine.
TEST(CommandLineQuoting, GivesEachArgumentBackUnchanged) {
  // Arguments that are not empty and contain no space, tab or quote pass unchanged. The others are
  // wrapped in quotes, each quote is escaped with a backslash, and backslashes are doubled only
  // where they precede a quote or the closing quote.
  const std::pair<const char*, const char*> rows[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"\"", "\"\\\"\""},
      {"C:\\dir\\", "C:\\dir\\"},                      // no quoting: backslashes stay
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},        // before the closing quote: doubled
      {"a\\\"b", "\"a\\\\\\\"b\""},                     // before a quote: doubled plus one
      {"a\\\\b c", "\"a\\\\b c\""},                   // elsewhere: as they are
      {"\\\\server\\share", "\\\\server\\share"},
      {"--name=two words", "\"--name=two words\""},
      {"\xc3\xa9t\xc3\xa9 \xc3\xa0 Lom\xc3\xa9", "\"\xc3\xa9t\xc3\xa9 \xc3\xa0 Lom\xc3\xa9\""},
  };
  for (auto [in, out] : rows) EXPECT_EQ(update::quote_argument(in), out) << in;
  // join_arguments quotes each argument the same way and joins them with single spaces, so an
  // empty last argument shows as a pair of quotes.
  EXPECT_EQ(update::join_arguments({"/TN", "Update Tamarel - Skip UAC", ""}),
            "/TN \"Update Tamarel - Skip UAC\" \"\"");
}

// Escapes one argument for use inside the quoted LAUNCHAPPARGS value, where every quote is
// doubled. For a leading-dash argument with = only the part after = is wrapped. An argument
// needing no quotes, such as --flag=value, stays as it is, while an empty one becomes four quotes.
TEST(LaunchArguments, AreEscapedForLaunchAppArgs) {
  const std::pair<const char*, const char*> rows[] = {
      {"", "\"\"\"\""},
      {"plain", "plain"},
      {"--flag=value", "--flag=value"},
      {"--name=two words", "--name=\"\"two words\"\""},
      {"two words", "\"\"two words\"\""},
      {"say \"hi\"", "\"\"say \"\"\"\"hi\"\"\"\"\"\""},
      {"-x=a\"b", "-x=\"\"a\"\"\"\"b\"\""},
      {"a=b c", "\"\"a=b c\"\""},  // "=" without a leading "-": the whole is wrapped
  };
  // The input is printed with any failure, so a broken row can be identified.
  for (auto [in, out] : rows) EXPECT_EQ(update::escape_launch_argument(in), out) << in;
}

}  // namespace
