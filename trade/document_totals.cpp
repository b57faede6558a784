/*
 * Adds up each line's price × quantity, checking every product and running sum against the 2^53
 * limit, then takes the TVA once on the whole sum and adds it for the total including tax.
 */
#include "trade/document_totals.h"

#include <string>

namespace trade {

namespace {

Result<Fcfa> line_amount(const DocumentLine& line, std::size_t index) {
  const std::string where = "Ligne " + std::to_string(index + 1) + " : ";
  // The checks hold for lines from any source, not only those read from the page.
  if (line.quantite <= 0) return make_error(where + "la quantité doit être un entier positif.");
  if (line.prix_unitaire.is_negative()) return make_error(where + "le prix unitaire ne peut pas être négatif.");
  return within_limit(line.prix_unitaire.times(line.quantite), where + "le montant");
}

}  // namespace

Result<DocumentTotals> document_totals(const std::vector<DocumentLine>& lines, TauxTva taux) {
  if (lines.empty()) return make_error("Le document doit avoir au moins une ligne.");
  DocumentTotals totals;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto amount = line_amount(lines[i], i);
    if (!amount) return amount.failure();
    auto sum = within_limit(totals.hors_taxe.plus(*amount), "Le total hors taxe");
    if (!sum) return sum.failure();
    totals.hors_taxe = *sum;
  }
  // Rounded once on the document's sum, not per line; an empty TVA makes the total fail below
  // before *tva is read.
  const auto tva = tva_of(totals.hors_taxe, taux);
  auto ttc = within_limit(tva ? totals.hors_taxe.plus(*tva) : std::nullopt, "Le total toutes taxes");
  if (!ttc) return ttc.failure();
  totals.tva = *tva;
  totals.toutes_taxes = *ttc;
  return totals;
}

}  // namespace trade
