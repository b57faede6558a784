// The rules every voucher obeys before it is stored as a draft and again
// when it is validated, in two passes: the piece's own rules (a pure
// function over the voucher, every error at once), then the rules that need
// the books (the chart, the journals table, the closed years). Each error is
// one French sentence; a command answers them joined by a space, the first
// error first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/money.h"
#include "core/result.h"
#include "ledger/piece.h"
#include "store/session.h"

namespace ledger {

// "1 000 000": francs with a space between groups of three digits.
std::string format_francs(core::Fcfa amount);

// The piece's own rules, every error it breaks, in this order: the date (a
// real day, core/calendar.h), the journal (one of kJournaux), at least two
// lines, then each line (one side only, non-negative, an account given:
// "Ligne 2 : ..."), then the totals (within 2^53) and the balance ("Pièce
// déséquilibrée : débit 1 000 FCFA, crédit 900 FCFA (écart 100 FCFA).").
// Empty when the piece keeps them all. Reads nothing.
std::vector<std::string> piece_errors(const Piece& piece);

// The rules that need the books, every error: the fiscal year of a valid
// date is not closed, a journal of kJournaux is in the journaux table, each
// line's account is in the chart and is not a class ("Ligne 2 : le compte
// 999 n'existe pas dans le plan comptable."). Fails with the engine's text
// when a read fails.
Result<std::vector<std::string>> books_errors(store::Session& db, const Piece& piece);

// Both passes: fails with every error joined by a space (piece_errors
// first), or with the engine's text.
Result<void> check_piece(store::Session& db, const Piece& piece);

// The errors as the one text a command answers: joined by a space.
std::string joined(const std::vector<std::string>& errors);

// The date alone: a real day after the end of the latest closed fiscal
// year. A date in a year before it would change that year's balances.
Result<void> check_date(store::Session& db, std::string_view date);

// The same rule for a purchase, a sale, a payment, a return, a stock count
// or a stock movement: "L'exercice 2026 est clos : aucune opération ne peut
// plus être datée avant le 01/01/2027."
Result<void> check_operation_date(store::Session& db, std::string_view date);

// An amount of line `line` (1-based) given as a JSON number with a
// fraction part, or read back from a line that holds a value other than
// whole francs: a whole, non-negative number of francs within 2^53, or a
// refusal naming the line ("Ligne 1 : le montant 10.5 n'est pas un nombre
// entier de francs.").
Result<core::Fcfa> stored_amount(double value, std::size_t line);

}  // namespace ledger
