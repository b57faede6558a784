// The reports' SQL that PostgreSQL is told differently from SQLite (whose
// own is reports/sqlite_sql.h).
//
// The journal's amounts are double precision holding whole francs: they are
// summed as bigint (SUM gives numeric), so a total comes back exact to the
// franc however many lines it adds. Not cast to numeric directly: that
// cast keeps 15 significant digits, and 9 007 199 254 740 992 would come
// back as 9 007 199 254 740 990.
// Account numbers and article codes are listed in byte order (COLLATE "C"),
// as SQLite lists them, whatever the database's collation.
#pragma once

#include "reports/engine_sql.h"

namespace reports::postgres {

inline constexpr EngineSql kSql = {
    .balance_validated =
        "SELECT t.compte, c.intitule, t.debit, t.credit FROM ("
        " SELECT compte, SUM(debit::bigint) AS debit, SUM(credit::bigint) AS credit"
        " FROM soldes_jour WHERE date BETWEEN ?1 AND ?2 GROUP BY compte) t"
        " LEFT JOIN comptes c ON c.numero = t.compte ORDER BY t.compte COLLATE \"C\"",
    // The drafts are found through pieces_etat_date, their lines through
    // the index on ecritures (piece): no validated line is read.
    .balance_with_drafts =
        "SELECT t.compte, c.intitule, t.debit, t.credit FROM ("
        " SELECT compte, SUM(debit::bigint) AS debit, SUM(credit::bigint) AS credit FROM ("
        "  SELECT compte, debit, credit FROM soldes_jour WHERE date BETWEEN ?1 AND ?2"
        "  UNION ALL"
        "  SELECT e.compte, e.debit, e.credit"
        "  FROM pieces p JOIN ecritures e ON e.piece = p.cle"
        "  WHERE p.etat = 'brouillard' AND e.date BETWEEN ?1 AND ?2) u"
        " GROUP BY compte) t"
        " LEFT JOIN comptes c ON c.numero = t.compte ORDER BY t.compte COLLATE \"C\"",
    // The lines come through the index ecritures_compte_date, so in the
    // database's collation: its order and the cursor's comparison agree
    // whatever it is, and for account numbers (digits) and dates (ISO
    // texts) every collation gives the byte order SQLite gives. (Asked in
    // COLLATE "C" the server would sort the whole span for each page: its
    // lines took 0.7 s on 1,000,000 lines, against 0.04 s.) An account
    // asked for starts the index scan at its number.
    .grand_livre_lines =
        "SELECT e.id, e.compte, e.date, COALESCE(p.numero, e.piece), COALESCE(NULLIF(e.libelle, ''), p.libelle),"
        " e.debit, e.credit, COALESCE(c.intitule, '')"
        " FROM ecritures e JOIN pieces p ON p.cle = e.piece LEFT JOIN comptes c ON c.numero = e.compte"
        " WHERE e.date BETWEEN ?1 AND ?2 AND (?3::bigint <> 0 OR p.etat = 'validee')"
        " AND (?4::text IS NULL OR (e.compte >= ?4::text AND starts_with(e.compte, ?4::text)))"
        " AND (?5::text IS NULL OR (e.compte, e.date, e.id) > (?5::text, ?6::text, ?7::bigint))"
        " ORDER BY e.compte, e.date, e.id LIMIT ?8",
    .balance_before =
        "SELECT COALESCE(SUM(e.debit::bigint), 0) - COALESCE(SUM(e.credit::bigint), 0)"
        " FROM ecritures e JOIN pieces p ON p.cle = e.piece"
        " WHERE e.compte = ?1 AND (?2::bigint <> 0 OR p.etat = 'validee') AND e.date >= ?3"
        " AND (CASE WHEN ?5::bigint = 0 THEN e.date < ?4"
        " ELSE (e.date, e.id) <= (?4::text, ?5::bigint) END)",
    .etat_stocks =
        "SELECT a.code, a.nom, a.categorie, CASE WHEN ?1::text IS NULL THEN a.quantite ELSE"
        " coalesce((SELECT sum(CASE m.sens WHEN 'entree' THEN m.quantite ELSE -m.quantite END)"
        " FROM mouvements m WHERE m.article = a.id AND m.date <= ?1::text), 0) END,"
        " coalesce((SELECT sum(m.valeur) FROM mouvements m WHERE m.article = a.id"
        " AND (?1::text IS NULL OR m.date <= ?1::text)), 0),"
        " coalesce((SELECT m.cmup_apres FROM mouvements m WHERE m.article = a.id"
        " AND (?1::text IS NULL OR m.date <= ?1::text) ORDER BY m.id DESC LIMIT 1), 0)"
        " FROM articles a ORDER BY a.code COLLATE \"C\"",
};

}  // namespace reports::postgres
