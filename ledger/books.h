// The books' internal API: the one way to write the journal, for the page's
// commands (ledger/commands.h), trade's postings of purchases, sales,
// payments and stock counts (trade/posting.h) and the year-end closing
// (ledger/closing.h).
//
// Every function takes a session (store/session.h: on SQLite, over the
// connection of a held store::DbConnection lock; on PostgreSQL, a
// workstation's connection) and works in one transaction of its own, or,
// when the caller has a transaction open, inside it as a savepoint: a domain
// that posts a voucher together with its own rows opens the transaction,
// calls these, and commits once. On failure nothing of the call is kept, and
// the French sentence says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "ledger/piece.h"
#include "store/session.h"

namespace ledger {

// Stores `piece` as a draft ("brouillard") after check_piece (every error
// it finds, joined); its lines are
// rows of ecritures with the provisional piece text "BR-<id>" (an id whose
// key a line-by-line draft took as its piece text is passed over). Returns
// its id.
Result<std::int64_t> add_piece(store::Session& db, const Piece& piece);

// Replaces the header and every line of the draft `id` (checked as above).
// A draft grown line by line keeps its piece text. Refuses a validated one.
Result<void> update_piece(store::Session& db, std::int64_t id, const Piece& piece);

// Deletes the draft `id` and its lines. Refuses a validated one.
Result<void> delete_piece(store::Session& db, std::int64_t id);

// Validates every draft of `ids`, all or none: each is locked, in ascending
// id order whatever the order of `ids`, and checked again from its stored
// lines, then, in the order of date then id, numbered
// "<JOURNAL>-<YEAR>-<NNNN>" (no gaps per journal and year), its lines take
// that number as their piece text, it is stamped with the UTC time and
// sealed into the chain (ledger/chain.h). Returns the ids in that order.
Result<std::vector<std::int64_t>> validate(store::Session& db, const std::vector<std::int64_t>& ids);

// Reverses the validated voucher `id` on `date`: a new validated voucher of
// the same journal with every line's sides swapped, pointing to `id`.
// Refuses a draft, a voucher already reversed and a date before the
// voucher's. Returns the new voucher's id.
Result<std::int64_t> reverse(store::Session& db, std::int64_t id, const std::string& date);

}  // namespace ledger
