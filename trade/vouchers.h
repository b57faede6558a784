// Which lines each trade operation posts.
//
//   receiving a purchase   AC  601x débit HT, 4452 débit TVA, 401x crédit TTC
//   returning to supplier  AC  401x débit TTC, 601x crédit HT, 4452 crédit TVA
//   validating a sale      VT  411x débit TTC, 701x crédit HT, 4431 crédit TVA
//   paying a supplier      BQ|CA  401x débit / 5211|5711 crédit
//   collecting from a client BQ|CA  5211|5711 débit / 411x crédit
//   a stock count          OD  31x / 6031 for the change in stock value
//
// Each answers the voucher as the ledger takes it in (ledger/piece.h); a
// line of zero (TVA at 0 %) is left out: a voucher line has one side.
#pragma once

#include <optional>
#include <string>

#include "trade/document_totals.h"
#include "ledger/piece.h"
#include "trade/amounts.h"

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

ledger::Piece purchase_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_fournisseur);
// The reverse of purchase_voucher for the part `totals` sent back.
ledger::Piece return_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_fournisseur);
ledger::Piece sale_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_client);
ledger::Piece payment_voucher(const DocumentRef& doc, Fcfa montant, Moyen moyen, const std::string& compte_fournisseur);
ledger::Piece collection_voucher(const DocumentRef& doc, Fcfa montant, Moyen moyen, const std::string& compte_client);

// The stock count at `date`: the change from the value of the previous count
// to this one (both within [0, 2^53]). Empty when the value did not change
// (nothing to post).
std::optional<ledger::Piece> inventory_voucher(const std::string& date, Fcfa valeur_precedente, Fcfa valeur);

}  // namespace trade
