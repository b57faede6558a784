/*
 * Builds the backup folder's path beside the database, the local date and time texts, and the
 * names of daily and pre-restoration copies. It also lists and recognizes the copies found there.
 * Every copy name starts with "tamarel-" and then the date, so sorting names as text orders them
 * by date.
 */
#include "backup/backup_folder.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace backup {

namespace {

std::string local_time_text(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  // strftime answers 0 when the text does not fit; the formats used need 10 and 6 characters,
  // within the 32 available.
  const std::size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}

bool digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

std::filesystem::path backup_folder(const std::string& database_file) {
  return std::filesystem::path(database_file).parent_path() / kFolderName;
}

std::string local_date() { return local_time_text("%Y-%m-%d"); }

std::string local_time_of_day() { return local_time_text("%H%M%S"); }

std::string dated_copy_name(std::string_view date) { return "tamarel-" + std::string(date) + ".db"; }

std::string pre_restore_copy_name(std::string_view date, std::string_view time) {
  return "tamarel-" + std::string(date) + "-" + std::string(time) + "-avant-restauration.db";
}

bool is_daily_copy_name(std::string_view name) {
  // tamarel-AAAA-MM-JJ.db
  if (name.size() != 21 || !name.starts_with("tamarel-") || !name.ends_with(".db")) return false;
  // Offset 8 skips "tamarel-". The 8 prefix characters, 10 date characters and 3 for ".db" make
  // the 21 checked above.
  const std::string_view date = name.substr(8, 10);
  return digits(date.substr(0, 4)) && date[4] == '-' && digits(date.substr(5, 2)) && date[7] == '-' &&
         digits(date.substr(8, 2));
}

std::vector<CopyFile> list_copies(const std::filesystem::path& folder) {
  std::vector<CopyFile> copies;
  std::error_code error;
  // A missing or unreadable folder sets `error` and ends the loop at once, so the list is empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code ignored;
    if (!entry.is_regular_file(ignored) || entry.path().extension() != ".db") continue;
    // A size that cannot be read is stored as the all-ones value that file_size gives on error.
    copies.push_back(CopyFile{entry.path().filename().string(), entry.file_size(ignored)});
  }
  std::sort(copies.begin(), copies.end(), [](const CopyFile& a, const CopyFile& b) { return a.name > b.name; });
  return copies;
}

}  // namespace backup
