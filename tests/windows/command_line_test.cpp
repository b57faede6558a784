// The launcher starting a real program: every argument list the installation
// uses must arrive exactly as composed, as the stand-in installer reads it
// with CommandLineToArgvW and with the C runtime.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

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

// The stand-in written the way a downloaded installer is: into a new update
// folder of `temp`, under the name it is given.
fs::path place_standin(const fs::path& temp, const std::wstring& name) {
  fs::create_directories(temp);
  auto folder = update::make_update_folder(temp);
  EXPECT_TRUE(folder) << (folder ? "" : folder.error());
  fs::path file = *folder / name;
  auto written = update::write_new_file(file, windows_test::standin_bytes());
  EXPECT_TRUE(written) << (written ? "" : written.error());
  return file;
}

// A user's temporary folder with a space and accented letters in its name.
fs::path awkward_temp() { return windows_test::temp_folder() / L"Dossier \u00e9t\u00e9 d'Awa"; }

std::vector<std::string> tail(const std::vector<std::string>& items) {
  return items.empty() ? items : std::vector<std::string>(items.begin() + 1, items.end());
}

// Every text of up to five characters drawn from the ones that matter to the
// reader (a letter, space, tab, backslash, double quote), quoted and put
// between two other arguments, reads back as itself and nothing else.
TEST(QuoteArgument, CommandLineToArgvWReadsEveryShortTextBack) {
  const std::string alphabet = "a \t\\\"";
  std::vector<std::string> texts = {""};
  for (std::size_t begin = 0, length = 1; length <= 5; ++length) {
    std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i)
      for (char c : alphabet) texts.push_back(texts[i] + c);
    begin = end;
  }
  for (const auto& text : texts) {
    std::wstring line = L"program.exe first " + windows_test::wide(update::quote_argument(text)) +
                        L" last\\";
    int count = 0;
    wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::string> got;
    for (int i = 0; i < count; ++i) got.push_back(utf8(std::wstring(split[i])));
    LocalFree(split);
    EXPECT_EQ(got, (std::vector<std::string>{"program.exe", "first", text, "last\\"}))
        << update::quote_argument(text);
  }
}

TEST(RunAndWait, EachArgumentArrivesExactlyAndTheExitCodeComesBack) {
  // Rows marked "was split" or "was merged" broke when each argument was
  // only wrapped in double quotes.
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"/QUERY", "/TN", "Update Tamarel - Skip UAC"},
      {"/RUN", "/TN", "Update Tamarel - Skip UAC"},
      {"", "two words", ""},
      {"C:\\Mes documents\\", "next"},               // was merged: \" escaped the closing quote
      {"C:\\dir\\", "C:\\dir with space\\\\"},       // was merged
      {"say \"hi\"", "\""},                          // was split: the quote ended the argument
      {"a\\\"b", "a\\\\\"b", "\\\\server\\share"},   // was split
      {"tab\there", "line\nfeed"},
      {"--name=two words", "-x=a\"b", "AUTOLAUNCHAPP=True"},
      {"\xc3\x89t\xc3\xa9 \xc3\xa0 Lom\xc3\xa9", "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1",
       "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xf0\x9f\x93\x88"},
  };
  fs::path standin = place_standin(awkward_temp(), L"installateur \u00e9t\u00e9.exe");
  auto launcher = update::make_system_launcher();
  for (const auto& arguments : rows) {
    SCOPED_TRACE(update::join_arguments(arguments));
    fs::remove(fs::path(standin).concat(L".record"));
    auto code = launcher->run_and_wait(utf8(standin), arguments);
    ASSERT_TRUE(code) << code.error();
    EXPECT_EQ(*code, 7);
    auto record = windows_test::wait_for_record(standin, 5s);
    ASSERT_TRUE(record);
    EXPECT_EQ(tail(record->split), arguments);
    EXPECT_EQ(tail(record->runtime), arguments);
    ASSERT_FALSE(record->split.empty());
    EXPECT_EQ(record->split[0], utf8(standin));
  }
}

TEST(RunAndWait, AProgramThatCannotStartIsTheInputOutputError) {
  auto launcher = update::make_system_launcher();
  auto code = launcher->run_and_wait(utf8(windows_test::temp_folder() / L"no such program.exe"), {});
  ASSERT_FALSE(code);
  EXPECT_EQ(code.error().front(), '`');
  EXPECT_NE(code.error().find("(os error 2)"), std::string::npos) << code.error();
}

struct InstallRow {
  std::string name;
  bool msi;
  InstallerMode mode;
  std::vector<std::string> current;  // start arguments
  std::vector<std::string> extra;    // extra installer arguments
  // What the installer must read, argv[0] left out. For msiexec the
  // parameter text itself is what counts (msiexec reads it with rules of its
  // own), so only the arguments it shares with CommandLineToArgvW are listed
  // and `msi_text` holds the exact text.
  std::vector<std::string> expected;
  std::string msi_text;
};

TEST(Start, TheInstallerReceivesEachParameterListOfTheInstallationTable) {
  const std::string two_words = "C:\\Users\\Awa\\Mes documents\\bilan 2026.tam";
  const InstallRow rows[] = {
      {"NSIS passive, no start arguments", false, InstallerMode::passive, {}, {},
       {"/P", "/R", "/NS", "/UPDATE", "/ARGS"}},
      {"NSIS quiet, a document with spaces", false, InstallerMode::quiet, {two_words}, {},
       {"/S", "/R", "/NS", "/UPDATE", "/ARGS", two_words}},
      {"NSIS basic, quotes, backslashes before quotes, empty and accented", false,
       InstallerMode::basic_ui,
       {"say \"hi\"", "C:\\fin\\", "a\\\"b", "", "--titre=\xc3\x89t\xc3\xa9 \xc3\xa0 Lom\xc3\xa9"},
       {},
       {"/UPDATE", "/ARGS", "say \"hi\"", "C:\\fin\\", "a\\\"b", "",
        "--titre=\xc3\x89t\xc3\xa9 \xc3\xa0 Lom\xc3\xa9"}},
      {"NSIS passive, extra arguments in the installer's syntax", false, InstallerMode::passive,
       {"--open"}, {"/LANG=1036", "/D=C:\\Tamarel"},
       {"/P", "/R", "/NS", "/UPDATE", "/ARGS", "--open", "/LANG=1036", "/D=C:\\Tamarel"}},
      {"MSI passive, no start arguments", true, InstallerMode::passive, {}, {},
       {"/i", "<package>", "/passive", "/promptrestart", "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS="},
       "/i \"<package>\" /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\""},
      {"MSI quiet, start arguments escaped for LAUNCHAPPARGS", true, InstallerMode::quiet,
       {"--name=two words", "plain"}, {},
       {"/i", "<package>", "/quiet", "/promptrestart", "AUTOLAUNCHAPP=True"},
       "/i \"<package>\" /quiet /promptrestart AUTOLAUNCHAPP=True "
       "LAUNCHAPPARGS=\"--name=\"\"two words\"\" plain\""},
      {"MSI basic, extra property with a quoted folder", true, InstallerMode::basic_ui, {},
       {"INSTALLDIR=\"C:\\Program Files\\Tamarel\""},
       {"/i", "<package>", "/qb+", "/promptrestart", "INSTALLDIR=C:\\Program Files\\Tamarel",
        "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS="},
       "/i \"<package>\" /qb+ /promptrestart INSTALLDIR=\"C:\\Program Files\\Tamarel\" "
       "AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\""},
  };
  auto launcher = update::make_system_launcher();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    update::UpdaterSettings settings;
    settings.installer_mode = row.mode;
    settings.current_args = row.current;
    settings.installer_args = row.extra;
    fs::path standin = place_standin(awkward_temp(), L".tmpAbC123.exe");
    std::string package = utf8(standin.parent_path() / L".tmpXyZ789.msi");
    auto command = row.msi ? update::msi_command(package, settings, std::nullopt)
                           : update::nsis_command(utf8(standin), settings);
    command.program = utf8(standin);  // msiexec's place taken by the stand-in

    auto started = launcher->start(command.program, command.parameters);
    ASSERT_TRUE(started) << started.error();
    auto record = windows_test::wait_for_record(standin, 10s);
    ASSERT_TRUE(record) << "the stand-in did not run";
    auto expected = row.expected;
    for (auto& e : expected)
      if (e == "<package>") e = package;
    auto received = tail(record->split);
    if (row.msi) {
      std::string text = row.msi_text;
      text.replace(text.find("<package>"), 9, package);
      EXPECT_TRUE(record->line.ends_with(" " + text)) << record->line;
      received.resize(std::min(received.size(), expected.size()));
    }
    EXPECT_EQ(received, expected);
    if (!row.msi) EXPECT_EQ(tail(record->runtime), expected);
    EXPECT_EQ(record->split.at(0), utf8(standin));
  }
}

TEST(Start, AProgramThatCannotStartIsTheInputOutputError) {
  auto launcher = update::make_system_launcher();
  auto started = launcher->start(utf8(windows_test::temp_folder() / L"absent.exe"), {"/S"});
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().front(), '`');
  EXPECT_NE(started.error().find("os error"), std::string::npos) << started.error();
}

// A "schtasks.exe" planted in the application's folder, in the working
// folder and first on the search path must never run: the launcher starts
// the system's own by its full path.
TEST(SystemTools, StartFromTheSystemFolderNeverThroughTheSearchPath) {
  fs::path working = windows_test::temp_folder() / L"planted";
  fs::create_directories(working);
  std::vector<fs::path> planted;
  for (const auto& folder : {windows_test::program_folder(), working})
    for (const wchar_t* name : {L"schtasks.exe", L"msiexec.exe"}) {
      fs::path file = folder / name;
      fs::copy_file(windows_test::program_folder() / L"installer_standin.exe", file,
                    fs::copy_options::overwrite_existing);
      fs::remove(fs::path(file).concat(L".record"));
      planted.push_back(file);
    }
  wchar_t old_path[32767];
  DWORD old_length = GetEnvironmentVariableW(L"PATH", old_path, 32767);
  std::wstring path = working.wstring() + L";" + std::wstring(old_path, old_length);
  SetEnvironmentVariableW(L"PATH", path.c_str());
  wchar_t old_working[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old_working);
  SetCurrentDirectoryW(working.c_str());

  auto launcher = update::make_system_launcher();
  // The real tool knows no such task: it answers 1, where the stand-in says 7.
  auto code = launcher->run_and_wait("schtasks", {"/DELETE", "/TN", "Tamarel no such task", "/F"});

  SetCurrentDirectoryW(old_working);
  SetEnvironmentVariableW(L"PATH", std::wstring(old_path, old_length).c_str());
  ASSERT_TRUE(code) << code.error();
  EXPECT_NE(*code, 7);
  for (const auto& file : planted) {
    EXPECT_FALSE(fs::exists(fs::path(file).concat(L".record"))) << utf8(file) << " ran";
    fs::remove(file);
  }
}

}  // namespace
