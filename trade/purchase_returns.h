// Returns to the supplier of a received purchase (tables retours_achats and
// retour_lignes): the goods go back at the purchase's unit prices, leave the
// stock at that cost (the CMUP rule for a return) and the AC voucher of the
// receipt is reversed for the part returned.
//
// The TVA of the returns is rounded on their running total excluding tax,
// so that each return's TVA is never negative and all of them together give
// back exactly the TVA of the purchase: a purchase returned in full, in one
// go or in parts, is reversed to the franc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"
#include "trade/document_totals.h"

namespace trade {

// What a return needs to know of its purchase.
struct ReturnedPurchase {
  std::int64_t id = 0;
  std::string reference, fournisseur, compte;
  TauxTva taux = kTauxNormal;
};

struct RecordedReturn {
  std::int64_t id = 0;
  std::string numero;      // the AC voucher's number, "" when nothing was worth posting
  DocumentTotals totals;   // what this return gives back
  bool complet = false;    // nothing of the purchase is left to return
};

// Records, inside the caller's transaction, the return on `date` of
// `lignes` ([{article, quantite}], the article by id or code; all that is
// left when null). Refused in French, naming the line or the article, when
// an article is not in the purchase, more is asked than is left of it, or
// the stock no longer holds it.
Result<RecordedReturn> record_return(store::Session& db, const ReturnedPurchase& purchase, const std::string& date,
                                     const Json* lignes);

// How many units of each line of purchase `achat` were returned, by rang
// (index 0 is rang 1), for `count` lines.
Result<std::vector<std::int64_t>> returned_per_line(store::Session& db, std::int64_t achat, std::size_t count);

// The returns of purchase `achat`, oldest first:
// [{id, date, total_ht, total_tva, total_ttc, numero}].
Result<Json> returns_json(store::Session& db, std::int64_t achat);

}  // namespace trade
