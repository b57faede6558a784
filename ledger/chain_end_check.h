// The chain's end checked against its anchor (ledger/anchor.h). The anchor
// may lag behind the database (vouchers validated since it was written, a
// crash between a commit and its write): the chain must then still pass
// through the anchored rank with the anchored hash. A database behind its
// anchor, or another hash at the anchored rank, is a cut or rewritten tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "ledger/anchor.h"
#include "store/session.h"

namespace ledger {

struct AnchorMismatch {
  std::int64_t rang_ancre = 0;  // the anchored rank
  std::int64_t rang_fin = 0;    // the chain's last rank now
  std::string motif;            // French: what no longer matches
};

struct ChainEndCheck {
  std::optional<AnchorMismatch> mismatch;
  // On the local file: the anchor file, and whether it should be written
  // (missing, or behind a chain that passes through it).
  std::optional<std::string> anchor_file;
  bool anchor_to_write = false;
  ChainAnchor end;
};

// Reads the anchor (the file beside the local database; the row of
// ancre_chaine on a server) and compares it with the chain. Writes nothing.
// Fails with the engine's text.
Result<ChainEndCheck> check_chain_end(store::Session& db);

}  // namespace ledger
