/*
 * Compares the last rank and hash of the chain with its anchor. On a local database the anchor is
 * read from a file beside it, and the check decides whether that file should be written. On a
 * server it is read from row 1 of ancre_chaine. anchor_motif then checks that the chain still
 * reaches the anchored rank and that this rank still holds the anchored hash. Nothing is written
 * here; verify_journal acts on anchor_to_write.
 */
#include "ledger/chain_end_check.h"

#include "ledger/chain.h"
#include "store/query.h"

namespace ledger {

namespace {

// The server's anchor row, or nothing when it has none.
Result<std::optional<ChainAnchor>> server_anchor(store::Session& db) {
  return store::query_one<ChainAnchor>(db, "SELECT rang, hash FROM ancre_chaine WHERE id = 1", {},
                                      [](store::Query& row) { return ChainAnchor{row.integer(0), row.text(1)}; });
}

// The hash of the validated voucher at `rang`, or nothing when none holds it.
Result<std::optional<std::string>> hash_at(store::Session& db, std::int64_t rang) {
  return store::query_one<std::string>(db, "SELECT hash FROM pieces WHERE rang = ?1 AND etat = 'validee'", {rang},
                                      [](store::Query& row) { return row.text(0); });
}

std::string rank_text(std::int64_t rang) { return "rang " + std::to_string(rang); }

// Why the chain does not reach `anchor`, or "".
Result<std::string> anchor_motif(store::Session& db, const ChainAnchor& anchor, const ChainAnchor& end) {
  // Rank 0 means nothing has been anchored yet, which is accepted.
  if (anchor.rang == 0) return std::string();
  // With an anchor at rank 10 and a chain ending at rank 8, two validated vouchers have gone from
  // the tail.
  if (end.rang < anchor.rang) {
    return "le journal s'arrête au " + rank_text(end.rang) + " alors que la dernière pièce validée ancrée est au " +
           rank_text(anchor.rang) + " : des pièces validées ont disparu de la fin du journal";
  }
  // Only a voucher still in the 'validee' state counts as holding the rank.
  auto hash = hash_at(db, anchor.rang);
  if (!hash) return hash.failure();
  if (!*hash) {
    return "la pièce validée ancrée au " + rank_text(anchor.rang) +
           " a disparu : la fin du journal a été coupée ou réécrite";
  }
  if (**hash != anchor.hash) {
    return "la pièce validée du " + rank_text(anchor.rang) +
           " n'a plus l'empreinte ancrée : la fin du journal a été réécrite";
  }
  return std::string();
}

}  // namespace

Result<ChainEndCheck> check_chain_end(store::Session& db) {
  ChainEndCheck check;
  auto end = stored_chain_end(db);
  if (!end) return end.failure();
  check.end = *end;
  std::optional<ChainAnchor> anchor;
  if (auto file = local_database_file(db)) {
    check.anchor_file = anchor_path(*file);
    auto read = read_anchor(*check.anchor_file);
    // An unreadable anchor file is reported with rank 0 and the read error as motif.
    // anchor_to_write stays false, so the file is not overwritten.
    if (!read) {
      check.mismatch = AnchorMismatch{0, end->rang, read.error()};
      return check;
    }
    anchor = *read;
    // A first start after the upgrade, or a new data folder.
    check.anchor_to_write = !anchor || anchor->rang < end->rang;
    if (!anchor) return check;
  } else {
    auto read = server_anchor(db);
    if (!read) return read.failure();
    anchor = *read;
    if (!anchor) {
      // A server without an anchor row is only a fault once the chain has validated vouchers.
      if (end->rang > 0) {
        check.mismatch = AnchorMismatch{0, end->rang, "l'ancre de fin de journal du serveur a disparu"};
      }
      return check;
    }
  }
  auto motif = anchor_motif(db, *anchor, *end);
  if (!motif) return motif.failure();
  if (!motif->empty()) {
    check.mismatch = AnchorMismatch{anchor->rang, end->rang, *motif};
    // A mismatch cancels any pending write, so the anchor that revealed it stays on disk.
    check.anchor_to_write = false;
  }
  return check;
}

}  // namespace ledger
