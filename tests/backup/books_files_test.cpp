// Which paths are the open books: the file and its companions, however the
// path is spelled and whether the companion exists yet or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backup/books_files.h"
#include "tests/store/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// `target` builds its path inside the test's temporary folder when the test runs, so links and
// hard links can be made there first.
struct Case {
  const char* name;
  std::function<std::string(const fs::path& dir)> target;  // made inside `dir`
  bool books;
  // Lets googletest print a failing parameter by its name.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class BooksFiles : public testing::TestWithParam<Case> {};

// The database and its -wal file exist, while -journal and -shm do not, which is what the "not
// there yet" cases rely on.
TEST_P(BooksFiles, TellsTheBooksFromOtherFiles) {
  store_test::TempDir dir;
  fs::create_directory(dir.path() / "livres");
  const std::string database = (dir.path() / "livres" / "tamarel.db").string();
  std::ofstream(database) << "base";
  std::ofstream(database + "-wal") << "wal";
  EXPECT_EQ(backup::is_books_file(database, GetParam().target(dir.path())), GetParam().books);
}

// Makes a symbolic link at `at` pointing to `to`, even when `to` does not exist yet, which the
// dangling-link case needs.
std::string link(const fs::path& at, const fs::path& to) {
  fs::create_symlink(to, at);
  return at.string();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BooksFiles,
    testing::Values(
        Case{"the_file", [](const fs::path& d) { return (d / "livres/tamarel.db").string(); }, true},
        Case{"spelled_another_way", [](const fs::path& d) { return (d / "livres/../livres/./tamarel.db").string(); },
             true},
        Case{"a_link_to_it", [](const fs::path& d) { return link(d / "copie.csv", d / "livres/tamarel.db"); }, true},
        Case{"a_hard_link_to_it",
             [](const fs::path& d) {
               // A hard link shares the database's file under another name and folder, so only the
               // file's identity, not its name, ties it to the books.
               fs::create_hard_link(d / "livres/tamarel.db", d / "dur.csv");
               return (d / "dur.csv").string();
             },
             true},
        Case{"the_wal_that_exists", [](const fs::path& d) { return (d / "livres/tamarel.db-wal").string(); }, true},
        Case{"the_journal_not_there_yet",
             [](const fs::path& d) { return (d / "livres/tamarel.db-journal").string(); }, true},
        Case{"the_shm_not_there_yet", [](const fs::path& d) { return (d / "livres/tamarel.db-shm").string(); }, true},
        Case{"a_dangling_link_to_the_journal",
             [](const fs::path& d) { return link(d / "rapport.pdf", d / "livres/tamarel.db-journal"); }, true},
        Case{"another_file_beside_it", [](const fs::path& d) { return (d / "livres/articles.csv").string(); }, false},
        Case{"a_name_that_only_starts_alike",
             [](const fs::path& d) { return (d / "livres/tamarel.db-journal.csv").string(); }, false},
        Case{"the_same_name_elsewhere", [](const fs::path& d) { return (d / "tamarel.db").string(); }, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// With an empty database path, no target counts as the books.
TEST(BooksFilesInMemory, NothingIsTheBooksOfADatabaseInMemory) {
  EXPECT_FALSE(backup::is_books_file("", "/tmp/tamarel.db"));
}

}  // namespace
