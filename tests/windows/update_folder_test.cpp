// The update folder under the user's temporary folder, on Windows file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "tests/windows/support.h"
#include "update/update_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(UpdateFolder, IsANewTmpFolderInsideAnAccentedTemporaryFolder) {
  // Accented and CJK characters make the folder depend on wide-path handling throughout.
  fs::path temp = windows_test::temp_folder() / L"Dossier \u00e9t\u00e9 \u65e5\u672c";
  fs::create_directories(temp);
  std::set<fs::path> seen;
  // Twenty folders in the same parent; the set catches any name that comes back twice.
  for (int i = 0; i < 20; ++i) {
    auto folder = update::make_update_folder(temp);
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder->parent_path(), temp);
    // The name must be ".tmp" followed by exactly six ASCII letters or digits.
    EXPECT_TRUE(std::regex_match(folder->filename().string(), std::regex("\\.tmp[A-Za-z0-9]{6}")))
        << windows_test::utf8(*folder);
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_TRUE(seen.insert(*folder).second);
  }
}

TEST(UpdateFolder, WritesANewFileWithAnAccentedNameAndNeverOverwrites) {
  auto folder = update::make_update_folder(windows_test::temp_folder());
  ASSERT_TRUE(folder) << folder.error();
  fs::path file = *folder / L"mise \u00e0 jour.msi";
  // The length-9 constructor keeps the embedded zero byte, which a plain literal would end at.
  ASSERT_TRUE(update::write_new_file(file, std::string("\xD0\xCF\x11\xE0\0body", 9)));
  EXPECT_EQ(fs::file_size(file), 9u);
  // A second write to an existing path must fail and leave the first nine bytes in place.
  auto again = update::write_new_file(file, "other");
  ASSERT_FALSE(again);
  // These tests expect update's error texts to begin with a backquote.
  EXPECT_EQ(again.error().front(), '`');
  EXPECT_EQ(fs::file_size(file), 9u);
}

// The temporary folder reaches the updater as UTF-8 text in its settings; a
// user named Élodie must get her update folder in her own folder.
TEST(UpdateFolder, ATemporaryFolderGivenAsUtf8TextKeepsItsAccents) {
  fs::path temp = windows_test::temp_folder() / L"Élodie Aïcha 日本";
  fs::create_directories(temp);
  std::string text = windows_test::utf8(temp);
  // UTF-8 text converted to a path must give back exactly the same path.
  EXPECT_EQ(update::path_from_utf8(text), temp);
  auto folder = update::make_update_folder(update::path_from_utf8(text));
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(folder->parent_path(), temp);
  EXPECT_EQ(update::utf8_from_path(*folder), windows_test::utf8(*folder));
  // rfind at position 0 is a prefix test: the folder's text begins with the temporary folder's
  // text.
  EXPECT_EQ(update::utf8_from_path(*folder).rfind(text, 0), 0u);
}

TEST(UpdateFolder, AMissingTemporaryFolderIsTheInputOutputError) {
  // Two missing levels: make_update_folder must fail with its input/output error instead of
  // creating parents.
  auto folder = update::make_update_folder(windows_test::temp_folder() / L"absent" / L"deeper");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().front(), '`');
}

}  // namespace
