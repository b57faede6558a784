// The trade SQL that SQLite is told differently from PostgreSQL (whose own
// is trade/postgres_sql.h).
#pragma once

#include "trade/engine_sql.h"

namespace trade::sqlite {

inline constexpr EngineSql kSql = {
    // A deferred transaction: a list does not take the write lock.
    .begin_read = "BEGIN",
    .end_read = "COMMIT",
    // BEGIN IMMEDIATE already holds the file's only write lock.
    .lock_article = "",
    .lock_all_articles = "",
    .lock_purchase = "",
    .lock_sale = "",
    .next_sale_number = "INSERT INTO numerotation_ventes (annee, dernier) VALUES (?1, 1) "
                        "ON CONFLICT (annee) DO UPDATE SET dernier = dernier + 1 RETURNING dernier",
    .lock_purchase_reference = "",
    .stock_value = "SELECT total(m.valeur) FROM mouvements m JOIN articles a ON a.id = m.article "
                   "WHERE a.quantite > 0",
    .stock_mismatches =
        "SELECT a.id, a.code, a.quantite, coalesce(s.somme, 0) FROM articles a LEFT JOIN "
        "(SELECT article, sum(CASE sens WHEN 'entree' THEN quantite ELSE -quantite END) AS somme "
        "FROM mouvements GROUP BY article) s ON s.article = a.id "
        "WHERE a.quantite IS NOT coalesce(s.somme, 0) ORDER BY a.id",
};

}  // namespace trade::sqlite
