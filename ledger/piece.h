// A voucher ("pièce") as the books take it in: a header and its lines.
//
// Small immutable records, as plain-text accounting tools keep them: the one
// invariant (the lines balance) and the other rules are checked in one place,
// ledger/rules.h (piece_errors, a pure function returning every error, then
// the books' own rules), inside the transaction that writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/money.h"

namespace ledger {

// One line: exactly one of debit and credit is non-zero.
struct Ligne {
  std::string compte;   // an account of the chart, not a class
  std::string libelle;
  core::Fcfa debit;
  core::Fcfa credit;
};

struct Piece {
  std::string date;       // "YYYY-MM-DD", in a fiscal year that is not closed
  std::string journal;    // "AC", "VT", "BQ", "CA", "OD" or "AN"
  std::string libelle;
  std::string reference;  // free text (an invoice number, a cheque ...)
  std::vector<Ligne> lignes;
};

// The journals and their labels, as the journaux table holds them.
inline constexpr const char* kJournaux[][2] = {{"AC", "Achats"}, {"VT", "Ventes"}, {"BQ", "Banque"},
                                               {"CA", "Caisse"}, {"OD", "Opérations diverses"},
                                               {"AN", "À-nouveaux"}};

}  // namespace ledger
