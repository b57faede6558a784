// The books' SQL that PostgreSQL is told differently from SQLite (whose own
// is ledger/sqlite_sql.h).
#pragma once

#include "ledger/engine_sql.h"

namespace ledger::postgres {

inline constexpr EngineSql kSql = {
    // A fresh value of the identity's sequence: two workstations adding at
    // once never draw the same id (a voucher rolled back leaves a hole in
    // the ids, never in the numbers).
    .next_piece_id = "SELECT greatest(nextval(pg_get_serial_sequence('pieces', 'id')), ?1 + 1)",
    // The chain's tail is read under this lock, held until the transaction
    // ends, so two workstations never seal on the same previous hash. An
    // advisory lock rather than FOR UPDATE on the tail row: an empty chain
    // has no row to lock, and a writer that waited on the old tail would not
    // see the tail written meanwhile. The number is ours, arbitrary, fixed.
    .lock_chain = "SELECT pg_advisory_xact_lock(7406202618)",
    // The drafts of a validation are locked (and read as they are once the
    // lock is granted) before they are checked, so the checks of several
    // workstations run side by side and only the sealing queues on the
    // chain's lock. A change or a second validation of a locked draft waits,
    // then meets the guards or the "already validated" refusal.
    .lock_piece = "SELECT 1 FROM pieces WHERE id = ?1 FOR UPDATE",
    // round() takes a numeric on PostgreSQL.
    .unbalanced =
        "SELECT e.piece, sum(e.debit), sum(e.credit), "
        "  EXISTS (SELECT 1 FROM pieces p WHERE p.cle = e.piece AND p.etat = 'validee') "
        "FROM ecritures e GROUP BY e.piece "
        "HAVING round(CAST(sum(e.debit) - sum(e.credit) AS numeric), 6) <> 0 ORDER BY e.piece",
    // Byte order, whatever the database's collation: "401:" sorts just
    // after "4019..." only then.
    .account_range =
        " AND EXISTS (SELECT 1 FROM ecritures e WHERE e.piece = p.cle "
        "AND e.compte COLLATE \"C\" >= ?7 AND e.compte COLLATE \"C\" < ?8)",
    .close_year =
        "INSERT INTO exercices_clos (annee, clos_le)"
        " VALUES (?1, to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'))",
};

}  // namespace ledger::postgres
