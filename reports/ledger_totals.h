// The fold of the journal in SQL: per account, total debit and total credit
// of the lines in a date range, from validated vouchers only unless drafts
// are asked for.
#pragma once

#include <string>
#include <vector>

#include "core/money.h"
#include "core/result.h"
#include "reports/amounts.h"
#include "store/session.h"

namespace reports {

struct Range {
  std::string du;  // "YYYY-MM-DD", inclusive
  std::string au;  // inclusive
  bool brouillard = false;  // true: drafts too
};

struct BalanceRow {
  std::string compte;
  std::string intitule;  // the chart's label, "" for an account not in it
  core::Fcfa debit;
  core::Fcfa credit;
};

// One row per account with lines in the range, ordered by account number
// (as bytes, on both engines). Fails with the session's text, or the
// store's refusal of a total that is not a whole number of francs.
Result<std::vector<BalanceRow>> balance_rows(store::Session& db, const Range& range);

// The same as account totals.
Result<AccountTotals> account_totals(store::Session& db, const Range& range);

// True when the range holds at least one line (validated, or any with
// drafts). Fails with the session's text.
Result<bool> has_lines(store::Session& db, const Range& range);

}  // namespace reports
