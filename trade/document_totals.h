// The totals of a purchase or a sale: the sum of its lines excluding tax,
// the TVA of the whole document and the total including tax.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "trade/tva.h"

namespace trade {

// One line of a document: so many units of an article at a unit price
// excluding tax.
struct DocumentLine {
  std::int64_t article = 0;  // articles.id
  std::int64_t quantite = 0;
  Fcfa prix_unitaire;
};

struct DocumentTotals {
  Fcfa hors_taxe;
  Fcfa tva;
  Fcfa toutes_taxes;
  bool operator==(const DocumentTotals&) const = default;
};

// Σ quantite × prix_unitaire, the TVA of that sum at `taux` (rounded once per
// document) and their sum. Fails in French when a line has no quantity or a
// negative price, when there is no line, or beyond 2^53.
Result<DocumentTotals> document_totals(const std::vector<DocumentLine>& lines, TauxTva taux);

}  // namespace trade
