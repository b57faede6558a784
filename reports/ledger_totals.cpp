// The journal folded by account (see ledger_totals.h).
#include "reports/ledger_totals.h"

#include "reports/query.h"

namespace reports {
namespace {

// Validated lines come from soldes_jour, the journal folded by day and
// account as vouchers are validated (migration step 5): a few rows per
// account and day, however long the journal. Drafts, when asked for, are
// added from their own lines: the vouchers still in draft first (few, and
// found through pieces_etat_date), then their lines through the covering
// index ecritures_piece_solde, so no validated line is read.
constexpr const char* kValidated =
    "SELECT t.compte, c.intitule, t.debit, t.credit FROM ("
    " SELECT compte, SUM(debit) AS debit, SUM(credit) AS credit"
    " FROM soldes_jour WHERE date BETWEEN ?1 AND ?2 GROUP BY compte) t"
    " LEFT JOIN comptes c ON c.numero = t.compte ORDER BY t.compte";
constexpr const char* kWithDrafts =
    "SELECT t.compte, c.intitule, t.debit, t.credit FROM ("
    " SELECT compte, SUM(debit) AS debit, SUM(credit) AS credit FROM ("
    "  SELECT compte, debit, credit FROM soldes_jour WHERE date BETWEEN ?1 AND ?2"
    "  UNION ALL"
    "  SELECT e.compte, e.debit, e.credit"
    "  FROM pieces p CROSS JOIN ecritures e INDEXED BY ecritures_piece_solde ON e.piece = p.cle"
    "  WHERE p.etat = 'brouillard' AND e.date BETWEEN ?1 AND ?2)"
    " GROUP BY compte) t"
    " LEFT JOIN comptes c ON c.numero = t.compte ORDER BY t.compte";

}  // namespace

Result<std::vector<BalanceRow>> balance_rows(sqlite3* db, const Range& range) {
  auto query = Query::prepare(db, range.brouillard ? kWithDrafts : kValidated);
  if (!query) return make_error(query.error());
  query->text(1, range.du).text(2, range.au);
  std::vector<BalanceRow> rows;
  while (true) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) break;
    rows.push_back({query->text_at(0), query->text_at(1), query->amount_at(2), query->amount_at(3)});
  }
  return rows;
}

Result<AccountTotals> account_totals(sqlite3* db, const Range& range) {
  auto rows = balance_rows(db, range);
  if (!rows) return make_error(rows.error());
  AccountTotals totals;
  for (const BalanceRow& row : *rows) totals[row.compte] = {row.debit, row.credit};
  return totals;
}

Result<bool> has_lines(sqlite3* db, const Range& range) {
  auto query = Query::prepare(
      db, range.brouillard
              ? "SELECT EXISTS (SELECT 1 FROM ecritures WHERE date BETWEEN ?1 AND ?2)"
              : "SELECT EXISTS (SELECT 1 FROM soldes_jour WHERE date BETWEEN ?1 AND ?2)");
  if (!query) return make_error(query.error());
  query->text(1, range.du).text(2, range.au);
  auto row = query->step();
  if (!row) return make_error(row.error());
  return *row && query->integer_at(0) != 0;
}

}  // namespace reports
