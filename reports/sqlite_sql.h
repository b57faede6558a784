// The reports' SQL that SQLite is told differently from PostgreSQL (whose
// own is reports/postgres_sql.h).
#pragma once

#include "reports/engine_sql.h"

namespace reports::sqlite {

inline constexpr EngineSql kSql = {
    // Validated lines come from soldes_jour, the journal folded by day and
    // account as vouchers are validated (migration step 5): a few rows per
    // account and day, however long the journal.
    .balance_validated =
        "SELECT t.compte, c.intitule, t.debit, t.credit FROM ("
        " SELECT compte, SUM(debit) AS debit, SUM(credit) AS credit"
        " FROM soldes_jour WHERE date BETWEEN ?1 AND ?2 GROUP BY compte) t"
        " LEFT JOIN comptes c ON c.numero = t.compte ORDER BY t.compte",
    // Drafts are added from their own lines: the vouchers still in draft
    // first (few, and found through pieces_etat_date), then their lines
    // through the covering index ecritures_piece_solde, so no validated
    // line is read.
    .balance_with_drafts =
        "SELECT t.compte, c.intitule, t.debit, t.credit FROM ("
        " SELECT compte, SUM(debit) AS debit, SUM(credit) AS credit FROM ("
        "  SELECT compte, debit, credit FROM soldes_jour WHERE date BETWEEN ?1 AND ?2"
        "  UNION ALL"
        "  SELECT e.compte, e.debit, e.credit"
        "  FROM pieces p CROSS JOIN ecritures e INDEXED BY ecritures_piece_solde ON e.piece = p.cle"
        "  WHERE p.etat = 'brouillard' AND e.date BETWEEN ?1 AND ?2)"
        " GROUP BY compte) t"
        " LEFT JOIN comptes c ON c.numero = t.compte ORDER BY t.compte",
    // Read through the index ecritures_compte_date.
    .grand_livre_lines =
        "SELECT e.id, e.compte, e.date, COALESCE(p.numero, e.piece), COALESCE(NULLIF(e.libelle, ''), p.libelle),"
        " e.debit, e.credit, COALESCE(c.intitule, '')"
        " FROM ecritures e JOIN pieces p ON p.cle = e.piece LEFT JOIN comptes c ON c.numero = e.compte"
        " WHERE e.date BETWEEN ?1 AND ?2 AND (?3 OR p.etat = 'validee')"
        " AND (?4 IS NULL OR e.compte GLOB ?4 || '*')"
        " AND (?5 IS NULL OR (e.compte, e.date, e.id) > (?5, ?6, ?7))"
        " ORDER BY e.compte, e.date, e.id LIMIT ?8",
    .balance_before =
        "SELECT TOTAL(e.debit) - TOTAL(e.credit) FROM ecritures e JOIN pieces p ON p.cle = e.piece"
        " WHERE e.compte = ?1 AND (?2 OR p.etat = 'validee') AND e.date >= ?3"
        " AND (CASE WHEN ?5 = 0 THEN e.date < ?4 ELSE (e.date, e.id) <= (?4, ?5) END)",
    .etat_stocks =
        "SELECT a.code, a.nom, a.categorie, CASE WHEN ?1 IS NULL THEN a.quantite ELSE"
        " coalesce((SELECT sum(CASE m.sens WHEN 'entree' THEN m.quantite ELSE -m.quantite END)"
        " FROM mouvements m WHERE m.article = a.id AND m.date <= ?1), 0) END,"
        " coalesce((SELECT sum(m.valeur) FROM mouvements m WHERE m.article = a.id"
        " AND (?1 IS NULL OR m.date <= ?1)), 0),"
        " coalesce((SELECT m.cmup_apres FROM mouvements m WHERE m.article = a.id"
        " AND (?1 IS NULL OR m.date <= ?1) ORDER BY m.id DESC LIMIT 1), 0)"
        " FROM articles a ORDER BY a.code",
};

}  // namespace reports::sqlite
