// Payments of purchases and collections of sales (table reglements).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"
#include "trade/vouchers.h"

namespace trade {

// "achat" or "vente": the column of reglements that names the document.
enum class SettledKind { achat, vente };

// The amount to settle now: `asked` when given (whole francs, > 0, at most
// `remaining`), else all of `remaining`. Refused in French otherwise.
Result<Fcfa> amount_to_settle(const Json* asked, Fcfa remaining);

// Stores one payment or collection with its voucher.
Result<void> store_settlement(store::Session& db, SettledKind kind, std::int64_t id, const std::string& date, Moyen moyen,
                              Fcfa montant, std::int64_t piece);

// [{date, moyen, montant, numero}] of the document, oldest first.
Result<Json> settlements_json(store::Session& db, SettledKind kind, std::int64_t id);

}  // namespace trade
