// The input of every statement: per account, its total debit and total credit.
//
// A report is a fold over the journal's lines; the database does the folding
// (SUM ... GROUP BY compte) and the statements below only place the totals.
// Amounts are whole FCFA.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace reports {

using Amount = std::int64_t;

struct Movement {
  Amount debit = 0;
  Amount credit = 0;
  Amount solde() const { return debit - credit; }  // > 0: débiteur
};

// Account number (text, as in the chart) -> its totals over the period.
using AccountTotals = std::map<std::string, Movement, std::less<>>;

}  // namespace reports
