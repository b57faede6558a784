// Handing a trade voucher to the ledger, inside the caller's transaction:
// the ledger checks it (balance, accounts, open fiscal year), stores it as a
// draft and validates it at once, giving its final number.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "store/session.h"
#include "trade/voucher_draft.h"

namespace trade {

struct PostedVoucher {
  std::int64_t id = 0;  // pieces.id; 0 when the document was worth nothing and nothing was posted
  std::string numero;   // "AC-2025-0001"
};

// Records and validates `voucher` through the ledger. Fails with the
// ledger's French sentence; the caller's transaction is then rolled back.
Result<PostedVoucher> post_voucher(store::Session& db, const VoucherDraft& voucher);

// Adds the sub-account `numero` "intitule" to the chart through the ledger.
Result<void> add_sub_account(store::Session& db, const std::string& numero, const std::string& intitule);

// The number of voucher `id`, or "" for none.
Result<std::string> voucher_number(store::Session& db, std::int64_t id);

}  // namespace trade
