// Handing a trade voucher to the ledger, inside the caller's transaction:
// the ledger checks it (balance, accounts, open fiscal year), stores it as a
// draft and validates it at once, giving its final number.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "store/session.h"
#include "ledger/piece.h"

namespace trade {

struct PostedVoucher {
  std::int64_t id = 0;  // pieces.id; 0 when the document was worth nothing and nothing was posted
  std::string numero;   // "AC-2025-0001"

  // The value of a column that refers to the voucher (pieces.id): NULL when
  // nothing was posted, which the foreign keys of both engines accept.
  store::Param reference() const { return id == 0 ? store::Param(nullptr) : store::Param(id); }
};

// Records and validates `voucher` through the ledger. Fails with the
// ledger's French sentence (its kind kept: a conflict stays one); the
// caller's transaction is then rolled back.
Result<PostedVoucher> post_voucher(store::Session& db, const ledger::Piece& voucher);

// The number of voucher `id`, or "" for none.
Result<std::string> voucher_number(store::Session& db, std::int64_t id);

}  // namespace trade
