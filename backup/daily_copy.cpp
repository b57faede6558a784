/*
 * Makes the day's copy at most once and then removes the oldest daily copies. Files with other
 * names, such as pre-restoration copies, stay in place.
 */
#include "backup/daily_copy.h"

#include "backup/backup_folder.h"
#include "backup/online_copy.h"
#include "ledger/anchor.h"

namespace backup {

Result<std::optional<std::string>> make_daily_copy(store::DbConnection& db, const std::filesystem::path& folder,
                                                   std::string_view date) {
  const std::filesystem::path path = folder / dated_copy_name(date);
  std::error_code error;
  // exists answers false on error, so a failed check counts as absent and the copy is attempted.
  if (std::filesystem::exists(path, error)) return std::optional<std::string>();
  std::filesystem::create_directories(folder, error);
  if (error) return make_error("Le dossier « " + folder.string() + " » ne peut pas être créé : " + error.message());
  auto written = write_copy(db, path.string());
  if (!written) return make_error(written.error());
  keep_newest_daily_copies(folder, kKeptDailyCopies);
  return std::optional<std::string>(path.string());
}

void keep_newest_daily_copies(const std::filesystem::path& folder, std::size_t keep) {
  std::size_t kept = 0;
  for (const CopyFile& copy : list_copies(folder)) {  // newest first
    // With keep 7 and nine daily copies, the loop skips the newest seven and removes the two
    // oldest, each with its anchor file.
    if (!is_daily_copy_name(copy.name)) continue;
    if (kept < keep) {
      ++kept;
      continue;
    }
    std::error_code ignored;
    std::filesystem::remove(folder / copy.name, ignored);
    std::filesystem::remove(ledger::anchor_path((folder / copy.name).string()), ignored);
  }
}

}  // namespace backup
