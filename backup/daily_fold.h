// The daily fold (soldes_jour) of a copy, made again from its own lines.
#pragma once

#include <sqlite3.h>

#include "core/result.h"

namespace backup {

// Makes every row of `db`'s soldes_jour the sum, per day and account, of
// the lines of its validated vouchers, in one transaction: a copy's fold is
// never taken on trust, since its figures feed every report. A row without
// validated lines is left at zero (rows are never deleted). Fails with
// SQLite's message; the table is then unchanged.
Result<void> rebuild_daily_fold(sqlite3* db);

}  // namespace backup
