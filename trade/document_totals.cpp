#include "trade/document_totals.h"

#include <string>

namespace trade {

namespace {

Result<Francs> line_amount(const DocumentLine& line, std::size_t index) {
  const std::string where = "Ligne " + std::to_string(index + 1) + " : ";
  if (line.quantite <= 0) return make_error(where + "la quantité doit être un entier positif.");
  if (line.prix_unitaire < 0) return make_error(where + "le prix unitaire ne peut pas être négatif.");
  const auto amount = multiply(line.quantite, line.prix_unitaire);
  if (!amount) return make_error(where + "le montant dépasse la limite de 2^53 FCFA.");
  return *amount;
}

}  // namespace

Result<DocumentTotals> document_totals(const std::vector<DocumentLine>& lines, TauxTva taux) {
  if (lines.empty()) return make_error("Le document doit avoir au moins une ligne.");
  DocumentTotals totals;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto amount = line_amount(lines[i], i);
    if (!amount) return make_error(amount.error());
    const auto sum = add(totals.hors_taxe, *amount);
    if (!sum) return make_error("Le total hors taxe dépasse la limite de 2^53 FCFA.");
    totals.hors_taxe = *sum;
  }
  const auto tva = tva_of(totals.hors_taxe, taux);
  const auto ttc = tva ? add(totals.hors_taxe, *tva) : std::nullopt;
  if (!ttc) return make_error("Le total toutes taxes dépasse la limite de 2^53 FCFA.");
  totals.tva = *tva;
  totals.toutes_taxes = *ttc;
  return totals;
}

}  // namespace trade
