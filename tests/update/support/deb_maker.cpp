/*
 * Builds a Debian package from scratch and returns its bytes. It lays out a tree in a temporary
 * folder, writes a DEBIAN/control naming the package and version, copies each given file under the
 * tree, and runs dpkg-deb on the tree. The file is then read back into memory.
 */
#include "tests/update/support/deb_maker.h"

#include "tests/update/support/files.h"
#include "tests/update/support/temp_dir.h"

namespace update_test {

std::string make_deb(const std::string& name, const std::string& version,
                     const std::map<std::string, std::string>& files) {
  TempDir dir;
  auto tree = dir.path() / "tree";
  std::filesystem::create_directories(tree / "DEBIAN");
  write_file(tree / "DEBIAN" / "control",
             "Package: " + name + "\nVersion: " + version +
                 "\nArchitecture: all\nMaintainer: Tests <tests@tamarel.example>\n"
                 "Description: test package of the updater\n");
  for (const auto& [path, content] : files) {
    // relative_path drops the leading '/', so "/usr/lib/tamarel/p" lands inside the tree and not
    // at the real path.
    auto file = tree / std::filesystem::path(path).relative_path();
    std::filesystem::create_directories(file.parent_path());
    write_file(file, content);
  }
  auto deb = dir.path() / "package.deb";
  // --root-owner-group makes every file owned by root in the archive, and -Zgzip picks gzip
  // compression for its members. run_command throws if dpkg-deb fails, so a bad tree never returns
  // bytes.
  run_command("dpkg-deb --root-owner-group -Zgzip --build '" + tree.string() + "' '" +
              deb.string() + "'");
  return read_file(deb);
}

}  // namespace update_test
