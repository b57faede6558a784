// A voucher as the database holds it: its header and its lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/money.h"
#include "core/result.h"
#include "ledger/piece.h"
#include "store/session.h"

namespace ledger {

struct StoredLigne {
  std::string date;
  std::string compte;
  std::string libelle;
  // Whole francs, or the refusal naming the line (lines written by
  // add_ecriture may hold a fraction, a negative or a huge value).
  Result<core::Fcfa> debit = core::Fcfa();
  Result<core::Fcfa> credit = core::Fcfa();
};

struct StoredPiece {
  std::int64_t id = 0;
  std::string cle;  // the `piece` text of its lines in ecritures
  std::optional<std::string> numero;
  std::string date;
  std::string journal;
  std::string libelle;
  std::string reference;
  bool validee = false;
  std::optional<std::int64_t> contrepasse;
  std::vector<StoredLigne> lignes;  // in the order they were written
};

// The voucher `id` with its lines, or nothing when there is none. Fails with
// the engine's text.
Result<std::optional<StoredPiece>> load_piece(store::Session& db, std::int64_t id);

// The voucher as a Piece: each stored amount must be whole francs and every
// line must carry the voucher's date. Refusals as check_piece words them.
Result<Piece> as_piece(const StoredPiece& stored);

// "le brouillard 12" or "la pièce OD-2025-0003", for messages.
std::string piece_name(const StoredPiece& stored);

}  // namespace ledger
