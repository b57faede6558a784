// The journal folded by account (see ledger_totals.h).
#include "reports/ledger_totals.h"

#include "reports/engine_sql.h"
#include "reports/query.h"

namespace reports {

Result<std::vector<BalanceRow>> balance_rows(store::Session& db, const Range& range) {
  auto query = Query::prepare(db, range.brouillard ? engine_sql(db).balance_with_drafts : engine_sql(db).balance_validated);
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

Result<AccountTotals> account_totals(store::Session& db, const Range& range) {
  auto rows = balance_rows(db, range);
  if (!rows) return make_error(rows.error());
  AccountTotals totals;
  for (const BalanceRow& row : *rows) totals[row.compte] = {row.debit, row.credit};
  return totals;
}

Result<bool> has_lines(store::Session& db, const Range& range) {
  auto query = Query::prepare(
      db, range.brouillard
              ? "SELECT CAST(EXISTS (SELECT 1 FROM ecritures WHERE date BETWEEN ?1 AND ?2) AS INTEGER)"
              : "SELECT CAST(EXISTS (SELECT 1 FROM soldes_jour WHERE date BETWEEN ?1 AND ?2) AS INTEGER)");
  if (!query) return make_error(query.error());
  query->text(1, range.du).text(2, range.au);
  auto row = query->step();
  if (!row) return make_error(row.error());
  return *row && query->integer_at(0) != 0;
}

}  // namespace reports
