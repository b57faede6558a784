// The chain of validated vouchers: each one's hash seals its content and the
// hash of the voucher validated before it, so a change to any validated
// header or line (made by a tool that dropped the guards) shows when the
// chain is walked again.
//
// hash(n) = hex(SHA-256(hash(n-1) || content(n))), hash(0) = 64 × "0",
// hash(n-1) as its 64 lowercase hex characters. content(n) is UTF-8 text:
//
//   "tamarel-piece-1\n"
//   then one field per line, each written <kind><byte count>:<bytes>\n,
//   kind "t" text, "i" integer (decimal), "r" real (decimal digits when it is
//   whole and within 2^53, else printf "%.17g"), "n" null (no bytes), "b"
//   blob (lowercase hex):
//   header: numero, date, journal, libelle, reference, valide_le, contrepasse
//   "lignes" as text, the line count as integer,
//   then each line, in the order of ecritures.id: date, compte, libelle,
//   debit, credit.
//
// The content is always read from the database, at validation as at
// verification, so both see the values exactly as stored. Validation reads
// it just before the one write that seals the voucher, with the number and
// time it is about to store (both texts, stored as texts), and the lines,
// whose piece text is not part of the content.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "ledger/chain_end_check.h"
#include "ledger/fold_check.h"
#include "ledger/numbering_check.h"
#include "store/session.h"

namespace ledger {

inline constexpr const char* kChainStart = "0000000000000000000000000000000000000000000000000000000000000000";

// The canonical content of the voucher `id` as it is stored now, or, given
// `numero` and `valide_le`, as it will be once they are stored. Fails with
// the engine's text, or when there is no such voucher.
Result<std::string> piece_content(store::Session& db, std::int64_t id, std::optional<std::string_view> numero = std::nullopt,
                                  std::optional<std::string_view> valide_le = std::nullopt);

// hex(SHA-256(previous || content)).
std::string chain_hash(const std::string& previous, const std::string& content);

struct Alteration {
  std::int64_t id = 0;
  std::string numero;
  std::string date;
  std::string motif;  // French: what no longer matches
};

struct UnbalancedPiece {
  std::string piece;  // the lines' piece text
  double total_debit = 0;
  double total_credit = 0;
  bool validee = false;
};

struct JournalCheck {
  std::int64_t pieces_verifiees = 0;
  std::optional<Alteration> premiere_alteration;
  std::vector<UnbalancedPiece> pieces_desequilibrees;
  std::vector<FoldDifference> soldes_jour_ecarts;
  std::vector<NumberingGap> numerotation_ecarts;
  std::optional<AnchorMismatch> fin_de_chaine;
  // The chain holds up to its anchored end, no validated voucher is
  // unbalanced (an unbalanced draft is listed, but is only work in
  // progress), the daily fold is the sum of the validated lines and every
  // journal's numbers run from 1 to its counter.
  bool ok() const;
};

// Walks the validated vouchers in validation order, recomputing each hash
// from the stored content and its stored predecessor, lists every piece
// text whose lines do not balance, compares the daily fold with the
// validated lines, the numbers with their counters and the chain's end with
// its anchor (ledger/chain_end_check.h). On the local file, a missing
// anchor, or one behind a journal found whole, is then written. Fails with
// the engine's text.
Result<JournalCheck> verify_journal(store::Session& db);

}  // namespace ledger
