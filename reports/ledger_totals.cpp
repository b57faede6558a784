// The journal folded by account (see ledger_totals.h).
#include "reports/ledger_totals.h"

#include "reports/engine_sql.h"
#include "store/query.h"

namespace reports {

// Columns 0 to 3 are account, label, debit and credit; the first amount that cannot be read ends
// the fold and its failure is returned instead of any rows.
Result<std::vector<BalanceRow>> balance_rows(store::Session& db, const Range& range) {
  const EngineSql& sql = engine_sql(db);
  std::vector<BalanceRow> rows;
  // With brouillard set the draft query is run; the range's two dates bind as ?1 and ?2, and rows
  // arrive in the query's order.
  auto read = store::for_each_row(db, range.brouillard ? sql.balance_with_drafts : sql.balance_validated,
                                  {range.du, range.au}, [&](store::Query& row) -> Result<void> {
                                    auto debit = row.amount(2);
                                    if (!debit) return debit.failure();
                                    auto credit = row.amount(3);
                                    if (!credit) return credit.failure();
                                    rows.push_back({row.text(0), row.text(1), *debit, *credit});
                                    return {};
                                  });
  if (!read) return read.failure();
  return rows;
}

Result<AccountTotals> account_totals(store::Session& db, const Range& range) {
  auto rows = balance_rows(db, range);
  if (!rows) return rows.failure();
  AccountTotals totals;
  // Labels are dropped; should an account come twice, its last row's totals are kept.
  for (const BalanceRow& row : *rows) totals[row.compte] = {row.debit, row.credit};
  return totals;
}

Result<bool> has_lines(store::Session& db, const Range& range) {
  // Validated lines are looked for in soldes_jour, drafts included in ecritures; LIMIT 1 stops at
  // the first.
  return store::exists(db,
                       range.brouillard ? "SELECT 1 FROM ecritures WHERE date BETWEEN ?1 AND ?2 LIMIT 1"
                                        : "SELECT 1 FROM soldes_jour WHERE date BETWEEN ?1 AND ?2 LIMIT 1",
                       {range.du, range.au});
}

}  // namespace reports
