// The daily fold (soldes_jour) of a copy, made again from its own lines.
#pragma once

#include <sqlite3.h>

#include "core/result.h"

namespace backup {

// Makes every row of `db`'s soldes_jour the sum, per day and account, of
// the lines of its validated vouchers, in one transaction: a copy's fold is
// never taken on trust, since its figures feed every report. Writes only
// the rows that differ and adds the missing ones (a row without validated
// lines is set to zero; rows are never deleted); does nothing for books
// without the table yet (the step that creates it folds the lines itself).
// Fails with SQLite's message; the table is then unchanged.
Result<void> rebuild_daily_fold(sqlite3* db);

}  // namespace backup
