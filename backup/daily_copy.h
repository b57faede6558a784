// The automatic copy made at the first start of each day.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "store/database.h"

namespace backup {

// Writes `folder`/tamarel-`date`.db from the open database unless that file
// exists already (the day's copy is made once, at its first start), creating
// the folder when missing, then removes the oldest daily copies beyond
// kKeptDailyCopies (by the date in their names; other files are left alone).
// Returns the path written, or nothing when the day's copy existed. Fails
// with a French text; the books are untouched either way.
Result<std::optional<std::string>> make_daily_copy(store::DbConnection& db, const std::filesystem::path& folder,
                                                   std::string_view date);

// Removes the daily copies of `folder` beyond the newest `keep`.
void keep_newest_daily_copies(const std::filesystem::path& folder, std::size_t keep);

}  // namespace backup
