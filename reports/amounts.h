// The input of every statement: per account, its total debit and total credit.
//
// A report is a fold over the journal's lines; the database does the folding
// (SUM ... GROUP BY compte) and the statements below only place the totals.
// Amounts are core::Fcfa; every sum of them is checked, and one that would
// leave the books' range is a French refusal (checked_sum.h), never a wrap.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/money.h"

namespace reports {

struct Movement {
  core::Fcfa debit;
  core::Fcfa credit;
  // Débit − crédit (> 0: débiteur), or nothing when it leaves the range.
  std::optional<core::Fcfa> solde() const { return debit.minus(credit); }
};

// Account number (text, as in the chart) -> its totals over the period.
using AccountTotals = std::map<std::string, Movement, std::less<>>;

}  // namespace reports
