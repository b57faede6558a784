// The rules every voucher obeys before it is stored as a draft and again
// when it is validated. Each refusal is one French sentence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/money.h"
#include "core/result.h"
#include "ledger/piece.h"
#include "store/session.h"

namespace ledger {

// True for "YYYY-MM-DD" naming a real day of the Gregorian calendar, years
// 1900 to 9999: the dates anything in the books may bear.
bool is_valid_date(std::string_view date);

// The same for any year from 0001: a bound of a period that is read, where
// "0001-01-01" means "since the beginning".
bool is_calendar_day(std::string_view date);

// "1 000 000": francs with a space between groups of three digits.
std::string format_francs(core::Fcfa amount);

// Checks, in this order: the date (a real day), its fiscal year (not closed),
// the journal, at least two lines, each line (one side only, an account of
// the chart that is not a class), the totals (within 2^53) and the balance.
// Reads the chart, the journals and the closed years through `db`. Fails with
// the first refusal, e.g. "Pièce déséquilibrée : débit 1 000 FCFA, crédit
// 900 FCFA (écart 100 FCFA)." or "Ligne 2 : le compte 999 n'existe pas dans
// le plan comptable.", or with SQLite's message.
Result<void> check_piece(store::Session& db, const Piece& piece);

// The date alone: a real day after the end of the latest closed fiscal
// year. A date in a year before it would change that year's balances.
Result<void> check_date(store::Session& db, std::string_view date);

// The same rule for a purchase, a sale, a payment, a return, a stock count
// or a stock movement: "L'exercice 2026 est clos : aucune opération ne peut
// plus être datée avant le 01/01/2027."
Result<void> check_operation_date(store::Session& db, std::string_view date);

// An amount of line `line` (1-based) as stored in a REAL column: a whole,
// non-negative number of francs within 2^53, or a refusal naming the line.
Result<core::Fcfa> stored_amount(double value, std::size_t line);

}  // namespace ledger
