// The folder of automatic copies, `sauvegardes/` beside the database file,
// and the names of the copies in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

inline constexpr const char* kFolderName = "sauvegardes";

// How many daily copies are kept.
inline constexpr std::size_t kKeptDailyCopies = 7;

// `sauvegardes` in the folder of `database_file` (an absolute path).
std::filesystem::path backup_folder(const std::string& database_file);

// Today's date in local time, "AAAA-MM-JJ".
std::string local_date();

// The current local time, "HHMMSS".
std::string local_time_of_day();

// "tamarel-AAAA-MM-JJ.db": the daily copy's name, also the name the save
// dialog suggests.
std::string dated_copy_name(std::string_view date);

// "tamarel-AAAA-MM-JJ-HHMMSS-avant-restauration.db": the copy kept of the
// books just before a restoration replaces them.
std::string pre_restore_copy_name(std::string_view date, std::string_view time);

// True for exactly "tamarel-" + four digits "-" two "-" two + ".db".
bool is_daily_copy_name(std::string_view name);

struct CopyFile {
  std::string name;
  std::uintmax_t size = 0;
};

// The ".db" files of `folder`, newest first (by the date in the name, which
// sorts as text); nothing when the folder does not exist.
std::vector<CopyFile> list_copies(const std::filesystem::path& folder);

}  // namespace backup
