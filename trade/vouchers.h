// Which lines each trade operation posts.
//
//   receiving a purchase   AC  601x débit HT, 4452 débit TVA, 401x crédit TTC
//   returning to supplier  AC  401x débit TTC, 601x crédit HT, 4452 crédit TVA
//   validating a sale      VT  411x débit TTC, 701x crédit HT, 4431 crédit TVA
//   paying a supplier      BQ|CA  401x débit / 5211|5711 crédit
//   collecting from a client BQ|CA  5211|5711 débit / 411x crédit
//   a stock count          OD  31x / 6031 for the change in stock value
//
// A line of zero (TVA at 0 %) is left out: a voucher line has one side.
#pragma once

#include <optional>
#include <string>

#include "trade/document_totals.h"
#include "trade/voucher_draft.h"

namespace trade {

// Where money moves: the bank (journal BQ, 5211) or the cash box (CA, 5711).
enum class Moyen { banque, caisse };

// Reads "banque" or "caisse"; fails in French otherwise.
Result<Moyen> read_moyen(const std::string& text);

// The header every document's voucher shares.
struct DocumentRef {
  std::string date;
  std::string reference;  // the document's own reference or number
  std::string tiers;      // the supplier's or client's name
};

VoucherDraft purchase_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_fournisseur);
// The reverse of purchase_voucher for the part `totals` sent back.
VoucherDraft return_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_fournisseur);
VoucherDraft sale_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_client);
VoucherDraft payment_voucher(const DocumentRef& doc, Francs montant, Moyen moyen, const std::string& compte_fournisseur);
VoucherDraft collection_voucher(const DocumentRef& doc, Francs montant, Moyen moyen, const std::string& compte_client);

// The stock count at `date`: the change from the value of the previous count
// to this one. Empty when the value did not change (nothing to post).
std::optional<VoucherDraft> inventory_voucher(const std::string& date, Francs valeur_precedente, Francs valeur);

}  // namespace trade
