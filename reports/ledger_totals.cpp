// The journal folded by account (see ledger_totals.h).
#include "reports/ledger_totals.h"

#include "reports/query.h"

namespace reports {
namespace {

// Validated only: the vouchers first, then their lines through the covering
// index ecritures_piece_solde, so no line is read from the table itself.
// The order is fixed (CROSS JOIN, INDEXED BY): with the statistics of a
// large journal the planner otherwise walks ecritures_compte_date and looks
// up every line's row and voucher, three times slower. With drafts every line of the range counts
// (each line belongs to a voucher, a draft or a validated one).
constexpr const char* kValidated =
    "SELECT t.compte, c.intitule, t.debit, t.credit FROM ("
    " SELECT e.compte AS compte, SUM(e.debit) AS debit, SUM(e.credit) AS credit"
    " FROM pieces p CROSS JOIN ecritures e INDEXED BY ecritures_piece_solde ON e.piece = p.cle"
    " WHERE p.etat = 'validee' AND e.date BETWEEN ?1 AND ?2"
    " GROUP BY e.compte) t"
    " LEFT JOIN comptes c ON c.numero = t.compte ORDER BY t.compte";
constexpr const char* kWithDrafts =
    "SELECT t.compte, c.intitule, t.debit, t.credit FROM ("
    " SELECT compte, SUM(debit) AS debit, SUM(credit) AS credit"
    " FROM ecritures WHERE date BETWEEN ?1 AND ?2 GROUP BY compte) t"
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
              : "SELECT EXISTS (SELECT 1 FROM pieces p JOIN ecritures e ON e.piece = p.cle"
                " WHERE p.etat = 'validee' AND e.date BETWEEN ?1 AND ?2)");
  if (!query) return make_error(query.error());
  query->text(1, range.du).text(2, range.au);
  auto row = query->step();
  if (!row) return make_error(row.error());
  return *row && query->integer_at(0) != 0;
}

}  // namespace reports
