// The anchor of the chain's end: the rank and hash of the last sealed
// voucher, kept outside the database, so that a tail cut off the chain (the
// newest vouchers deleted, or put back to draft, with the guards dropped)
// shows even though what remains of the chain still holds together.
//
// On the local file the anchor is a small JSON file beside the database
// ("tamarel.db" -> "tamarel.ancre.json", mode 600), written after each
// validation is committed; a copy of the books carries its own beside it.
// On a shared server it is the row of ancre_chaine, kept by the validation
// trigger (store/postgres/migrations/0009_gardes_integrite.sql).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "store/session.h"

namespace ledger {

struct ChainAnchor {
  std::int64_t rang = 0;  // 0: an empty chain
  std::string hash;       // kChainStart for an empty chain

  bool operator==(const ChainAnchor&) const = default;
};

// The anchor file of the database file `database_file`.
std::string anchor_path(const std::string& database_file);

// The anchor stored at `path`; nothing when there is no file. Fails with a
// French sentence when the file cannot be read or is damaged.
Result<std::optional<ChainAnchor>> read_anchor(const std::string& path);

// Writes `anchor` at `path`, readable by its owner only, through a temporary
// file renamed over it (a crash leaves the old anchor or the new one).
// Fails with a French sentence.
Result<void> write_anchor(const std::string& path, const ChainAnchor& anchor);

// The chain's end as the database holds it now. Fails with the engine's text.
Result<ChainAnchor> stored_chain_end(store::Session& db);

// The file the session's local database lives in; nothing on a server or
// for a database in memory.
std::optional<std::string> local_database_file(store::Session& db);

// After a commit that sealed vouchers on the local file: writes the chain's
// end as the anchor. Does nothing on a server, or while a transaction of the
// caller is still open (its own commit comes later; until an anchor is
// written again the anchor is only behind, which the check accepts). An
// anchor that cannot be written stays behind the same way, so this cannot
// fail the validation already committed.
void anchor_committed_chain(store::Session& db);

// Writes the anchor of the database file at `database_file` (a copy of the
// books just written) from the chain it holds. Fails with a French sentence.
Result<void> anchor_database_file(const std::string& database_file);

// After the books at `database_file` were replaced by the copy at
// `copy_file` (a restore, which moves the chain's end back legitimately):
// the copy's anchor becomes the books' anchor; for a copy that has none,
// the end of the chain the copy holds. Fails with a French sentence.
Result<void> adopt_copy_anchor(const std::string& copy_file, const std::string& database_file);

}  // namespace ledger
