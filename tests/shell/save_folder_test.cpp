// Save dialogs open in the user's documents folder, found through XDG's
// user-dirs file (its name is local: "Documents" here), or in the home
// folder when that folder does not exist. Each case runs in its own process
// (CTest), so the home set here is the one GLib reads first.
#include "shell/gtk/file_chooser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/store/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A home whose user-dirs file names `documents` as the documents folder.
fs::path home_naming(const fs::path& home, const std::string& documents) {
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/" << documents << "\"\n";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  return home;
}

TEST(SaveFolder, IsTheDocumentsFolderWhenItExists) {
  store_test::TempDir dir;
  const fs::path home = home_naming(dir.path() / "maison", "Mes documents");
  fs::create_directories(home / "Mes documents");
  EXPECT_EQ(fs::path(shell::gtk::save_folder()), home / "Mes documents");
}

TEST(SaveFolder, IsTheHomeFolderWhenTheDocumentsFolderIsMissing) {
  store_test::TempDir dir;
  const fs::path home = home_naming(dir.path() / "maison", "Documents");
  EXPECT_EQ(fs::path(shell::gtk::save_folder()), home);
}

}  // namespace
