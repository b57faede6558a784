// The trade SQL that PostgreSQL is told differently from SQLite (whose own
// is trade/sqlite_sql.h). Why the locks: trade/engine_sql.h.
#pragma once

#include "trade/engine_sql.h"

namespace trade::postgres {

inline constexpr EngineSql kSql = {
    // Each statement sees what was committed when it started; a list read
    // while another workstation writes may mix the two states, as the
    // books' listing does on this engine.
    .begin_read = "",
    .end_read = "",
    // A row lock rather than SERIALIZABLE transactions retried: a receipt or
    // a sale also posts its voucher, which the ledger numbers under its own
    // locks, so the whole operation waits its turn on the articles it moves
    // and is never undone for a conflict. The quantity the mouvements
    // trigger adds to is the one the CMUP was computed from.
    // NO KEY UPDATE, the lock an UPDATE of non-key columns takes: it keeps
    // out the other writers of the article, but not the KEY SHARE locks
    // that the foreign keys of a new document line or movement take on
    // it; FOR UPDATE would make a draft being typed (its lines in any
    // order) and a validation wait on each other in a circle.
    .lock_article = "SELECT 1 FROM articles WHERE id = ?1 FOR NO KEY UPDATE",
    .lock_all_articles = "SELECT 1 FROM articles ORDER BY id FOR NO KEY UPDATE",
    // Two workstations paying, receiving or returning the same purchase (or
    // collecting the same sale) would otherwise both read the same "left to
    // pay" and both pay it.
    // NO KEY UPDATE for the same reason as the articles'.
    .lock_purchase = "SELECT 1 FROM achats WHERE id = ?1 FOR NO KEY UPDATE",
    .lock_sale = "SELECT 1 FROM ventes WHERE id = ?1 FOR NO KEY UPDATE",
    // The column is named with its table: PostgreSQL would not choose
    // between the row kept and the row proposed (excluded). The upsert
    // holds the year's row locked until the transaction ends (see
    // trade/sales.cpp).
    .next_sale_number = "INSERT INTO numerotation_ventes (annee, dernier) VALUES (?1, 1) "
                        "ON CONFLICT (annee) DO UPDATE SET dernier = numerotation_ventes.dernier + 1 RETURNING dernier",
    // An advisory lock on the reference's hash (a purchase not yet added
    // has no row to lock): two workstations adding the same reference
    // queue, and the second gets our sentence rather than the unique
    // constraint's. Two references of the same hash only wait on each other.
    .lock_purchase_reference = "SELECT pg_advisory_xact_lock(hashtextextended(?1, 7406202620))",
    .stock_value = "SELECT CAST(coalesce(sum(m.valeur), 0) AS double precision) FROM mouvements m "
                   "JOIN articles a ON a.id = m.article WHERE a.quantite > 0",
    .stock_mismatches =
        "SELECT a.id, a.code, a.quantite, coalesce(s.somme, 0) FROM articles a LEFT JOIN "
        "(SELECT article, sum(CASE sens WHEN 'entree' THEN quantite ELSE -quantite END) AS somme "
        "FROM mouvements GROUP BY article) s ON s.article = a.id "
        "WHERE a.quantite IS DISTINCT FROM coalesce(s.somme, 0) ORDER BY a.id",
};

}  // namespace trade::postgres
