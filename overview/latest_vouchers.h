// The latest validated vouchers, each named after the document that posted
// it (a purchase received, a sale validated, a payment...) or as a plain
// voucher: the dashboard's "Dernières transactions".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/money.h"
#include "core/result.h"
#include "store/session.h"

namespace overview {

struct LatestVoucher {
  std::string date;     // "AAAA-MM-JJ"
  std::string numero;   // the voucher's number, e.g. "AC-2026-0003"
  std::string type;     // "Achat", "Vente", "Retour achat", "Règlement", "Encaissement", "Inventaire" or "Écriture"
  std::string libelle;  // the voucher's label
  core::Fcfa montant;   // its total debit (the TTC of a document)
};

// At most `limit` validated vouchers dated on or before `au`, newest first
// (by date, then by validation order). Fails with the session's text or the
// store's refusal of an amount that is not whole francs.
Result<std::vector<LatestVoucher>> latest_vouchers(store::Session& db, const std::string& au, std::int64_t limit);

}  // namespace overview
