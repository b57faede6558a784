// The row locks a trade command takes before it reads what it then writes
// (which, in what order and why: trade/engine_sql.h). Nothing is done on
// SQLite, whose BEGIN IMMEDIATE holds the whole file already.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "store/session.h"

namespace trade {

// Runs the lock `sql` on the row `id`; nothing when `sql` is "".
Result<void> lock_row(store::Session& db, std::string_view sql, std::int64_t id);

// Locks the rows of `articles` (repeats allowed), by increasing id.
Result<void> lock_articles(store::Session& db, std::vector<std::int64_t> articles);

// Locks every article, by increasing id.
Result<void> lock_all_articles(store::Session& db);

}  // namespace trade
