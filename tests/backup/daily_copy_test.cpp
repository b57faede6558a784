// The automatic copy of each day: made once a day in sauvegardes/, the
// newest seven daily copies kept, other files left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backup/backup_folder.h"
#include "backup/daily_copy.h"
#include "tests/backup/books.h"
#include "tests/store/temp_dir.h"

namespace {

using namespace backup_test;
namespace fs = std::filesystem;

// Sorted, so the expected list does not depend on the order the directory is read in.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DailyCopy : public testing::Test {
 protected:
  // Four articles, so each copy's row count can be checked against the moment it was taken.
  void SetUp() override {
    auto connection = store::open_database(dir.file("tamarel.db"));
    ASSERT_TRUE(connection.ok());
    db = std::make_unique<store::DbConnection>(std::move(*connection));
    add_articles(*db, 4);
  }
  store_test::TempDir dir;
  fs::path folder = dir.path() / "sauvegardes";
  std::unique_ptr<store::DbConnection> db;
};

TEST_F(DailyCopy, IsMadeOnceADayBesideTheDatabase) {
  // The copies folder is "sauvegardes", beside the database file.
  EXPECT_EQ(backup::backup_folder(dir.file("tamarel.db")), folder);
  // The result holds the new copy's path when a copy was made, and nothing when none was.
  auto first = backup::make_daily_copy(*db, folder, "2026-12-15");
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(first->has_value());
  EXPECT_EQ(**first, (folder / "tamarel-2026-12-15.db").string());
  EXPECT_EQ(integrity(**first), "ok");
  EXPECT_EQ(article_count(**first), 4);

  add_articles(*db, 2, "B");
  // A second call on the same day succeeds without making a copy, even though two more rows now
  // exist.
  auto second = backup::make_daily_copy(*db, folder, "2026-12-15");
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second->has_value());
  EXPECT_EQ(article_count((folder / "tamarel-2026-12-15.db").string()), 4);  // the day's first state
}

// With nine dailies (11-01 to 11-09) plus the new 12-01, ten match the daily pattern. The newest
// seven by name are 12-01 and 11-04 to 11-09, so 11-01 to 11-03 go. The other names are not daily
// names and are left as they are, and a .ancre.json file appears beside the new copy.
TEST_F(DailyCopy, KeepsTheNewestSevenByTheDateInTheName) {
  fs::create_directories(folder);
  // Nine older days, written newest first so file times disagree with names.
  for (int day = 9; day >= 1; --day) std::ofstream(folder / ("tamarel-2026-11-0" + std::to_string(day) + ".db"));
  for (const char* other : {"tamarel-2026-10-01-101010-avant-restauration.db", "notes.txt", "tamarel-2026-1-1.db",
                            "ma-copie.db"}) {
    std::ofstream(folder / other);
  }
  ASSERT_TRUE(backup::make_daily_copy(*db, folder, "2026-12-01").ok());
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{
                                  "ma-copie.db", "notes.txt", "tamarel-2026-1-1.db",
                                  "tamarel-2026-10-01-101010-avant-restauration.db", "tamarel-2026-11-04.db",
                                  "tamarel-2026-11-05.db", "tamarel-2026-11-06.db", "tamarel-2026-11-07.db",
                                  "tamarel-2026-11-08.db", "tamarel-2026-11-09.db", "tamarel-2026-12-01.ancre.json",
                                  "tamarel-2026-12-01.db"}));
}

TEST(CopyNames, AreDatedAsTheSaveDialogSuggests) {
  EXPECT_EQ(backup::dated_copy_name("2026-12-15"), "tamarel-2026-12-15.db");
  EXPECT_EQ(backup::pre_restore_copy_name("2026-12-15", "104501"),
            "tamarel-2026-12-15-104501-avant-restauration.db");
  // "0000-00-00" passes, so only the shape of the name is checked, not whether the date is real.
  for (const char* name : {"tamarel-2026-12-15.db", "tamarel-0000-00-00.db"}) EXPECT_TRUE(backup::is_daily_copy_name(name));
  for (const char* name : {"tamarel-2026-12-15-104501-avant-restauration.db", "tamarel-2026-12-1x.db",
                           "Tamarel-2026-12-15.db", "tamarel-2026-12-15.db.partiel", "tamarel-2026_12_15.db"}) {
    EXPECT_FALSE(backup::is_daily_copy_name(name)) << name;
  }
  // Whatever today's local date is, it must produce a name the daily pattern accepts.
  const std::string today = backup::local_date();
  EXPECT_TRUE(backup::is_daily_copy_name(backup::dated_copy_name(today))) << today;
}

}  // namespace
