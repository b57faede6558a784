// The books' SQL that SQLite is told differently from PostgreSQL (whose own
// is ledger/postgres_sql.h). Every other statement of the books is one text
// for both engines, written with `?N` placeholders.
#pragma once

#include "ledger/engine_sql.h"

namespace ledger::sqlite {

inline constexpr EngineSql kSql = {
    // The id AUTOINCREMENT would give, or the one after ?1 (a candidate
    // passed over), whichever is larger.
    .next_piece_id =
        "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'pieces'), 0), "
        "coalesce((SELECT max(id) FROM pieces), 0), ?1) + 1",
    // BEGIN IMMEDIATE already holds the file's only write lock.
    .lock_chain = "",
    .lock_piece = "",
    .unbalanced =
        "SELECT e.piece, sum(e.debit), sum(e.credit), "
        "  EXISTS (SELECT 1 FROM pieces p WHERE p.cle = e.piece AND p.etat = 'validee') "
        "FROM ecritures e GROUP BY e.piece "
        "HAVING round(sum(e.debit) - sum(e.credit), 6) <> 0 ORDER BY e.piece",
    .account_range = " AND EXISTS (SELECT 1 FROM ecritures e WHERE e.piece = p.cle AND e.compte >= ?7 AND e.compte < ?8)",
    .close_year = "INSERT INTO exercices_clos (annee, clos_le) VALUES (?1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))",
};

}  // namespace ledger::sqlite
