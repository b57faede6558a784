/*
 * Builds the ledger piece for each trade operation: a date, a journal, one label shared by the
 * piece and its lines, the document's reference, and debit or credit lines added through post(),
 * which drops any line whose amount is zero. Payments and collections take their journal and
 * treasury account from the Moyen. A stock count posts only the change between two valuations, on
 * the side its sign calls for.
 */
#include "trade/vouchers.h"

#include "trade/accounts.h"

namespace trade {

namespace {

using namespace accounts;

// Each line carries one side; the other side is a zero Fcfa.
ledger::Ligne debit(std::string compte, std::string libelle, Fcfa amount) {
  return ledger::Ligne{std::move(compte), std::move(libelle), amount, Fcfa()};
}

ledger::Ligne credit(std::string compte, std::string libelle, Fcfa amount) {
  return ledger::Ligne{std::move(compte), std::move(libelle), Fcfa(), amount};
}

// Appends `line` unless its amount is zero.
void post(ledger::Piece& voucher, ledger::Ligne line) {
  if (!line.debit.is_zero() || !line.credit.is_zero()) voucher.lignes.push_back(std::move(line));
}

// Any Moyen other than banque falls to the cash box, so these two helpers always agree.
const char* journal_of(Moyen moyen) { return moyen == Moyen::banque ? "BQ" : "CA"; }
const char* account_of(Moyen moyen) { return moyen == Moyen::banque ? kBanque : kCaisse; }

}  // namespace

// Only these exact lowercase words are read; "Banque" or " banque" fail.
Result<Moyen> read_moyen(const std::string& text) {
  if (text == "banque") return Moyen::banque;
  if (text == "caisse") return Moyen::caisse;
  return make_error("Le moyen de paiement doit être « banque » ou « caisse ».");
}

ledger::Piece purchase_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_fournisseur) {
  const std::string label = "Achat " + doc.reference + " - " + doc.tiers;
  // The fields in order are date, journal, label and reference, then the lines filled in below.
  ledger::Piece voucher{doc.date, "AC", label, doc.reference, {}};
  post(voucher, debit(kAchatsMarchandises, label, totals.hors_taxe));
  // At 0 % this TVA line is left out and the piece keeps two lines.
  post(voucher, debit(kTvaRecuperable, label, totals.tva));
  post(voucher, credit(compte_fournisseur, label, totals.toutes_taxes));
  return voucher;
}

ledger::Piece return_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_fournisseur) {
  const std::string label = "Retour achat " + doc.reference + " - " + doc.tiers;
  ledger::Piece voucher{doc.date, "AC", label, doc.reference, {}};
  // Mirrors purchase_voucher line for line with the sides swapped, so the supplier's account is
  // debited back.
  post(voucher, debit(compte_fournisseur, label, totals.toutes_taxes));
  post(voucher, credit(kAchatsMarchandises, label, totals.hors_taxe));
  post(voucher, credit(kTvaRecuperable, label, totals.tva));
  return voucher;
}

ledger::Piece sale_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_client) {
  const std::string label = "Vente " + doc.reference + " - " + doc.tiers;
  ledger::Piece voucher{doc.date, "VT", label, doc.reference, {}};
  post(voucher, debit(compte_client, label, totals.toutes_taxes));
  post(voucher, credit(kVentesMarchandises, label, totals.hors_taxe));
  post(voucher, credit(kTvaFacturee, label, totals.tva));
  return voucher;
}

ledger::Piece payment_voucher(const DocumentRef& doc, Fcfa montant, Moyen moyen, const std::string& compte_fournisseur) {
  const std::string label = "Règlement " + doc.reference + " - " + doc.tiers;
  ledger::Piece voucher{doc.date, journal_of(moyen), label, doc.reference, {}};
  // A payment lowers the supplier's debt: its account is debited, and the bank or cash account
  // from account_of is credited, both for montant.
  post(voucher, debit(compte_fournisseur, label, montant));
  post(voucher, credit(account_of(moyen), label, montant));
  return voucher;
}

ledger::Piece collection_voucher(const DocumentRef& doc, Fcfa montant, Moyen moyen, const std::string& compte_client) {
  const std::string label = "Encaissement " + doc.reference + " - " + doc.tiers;
  ledger::Piece voucher{doc.date, journal_of(moyen), label, doc.reference, {}};
  post(voucher, debit(account_of(moyen), label, montant));
  post(voucher, credit(compte_client, label, montant));
  return voucher;
}

std::optional<ledger::Piece> inventory_voucher(const std::string& date, Fcfa valeur_precedente, Fcfa valeur) {
  // Two values of [0, 2^53] differ by at most 2^53: minus() cannot fail.
  const Fcfa change = valeur.minus(valeur_precedente).value_or(Fcfa());
  if (change.is_zero()) return std::nullopt;
  const std::string label = "Inventaire du " + date + " : variation du stock de marchandises";
  ledger::Piece voucher{date, "OD", label, "INV-" + date, {}};
  // A rise adds to stock: kStockMarchandises is debited and kVariationStocks credited.
  if (!change.is_negative()) {
    post(voucher, debit(kStockMarchandises, label, change));
    post(voucher, credit(kVariationStocks, label, change));
  } else {
    // Negating -80000 gives 80000, so both lines stay positive: kVariationStocks is debited and
    // kStockMarchandises credited.
    const Fcfa fall = Fcfa().minus(change).value_or(Fcfa());
    post(voucher, debit(kVariationStocks, label, fall));
    post(voucher, credit(kStockMarchandises, label, fall));
  }
  return voucher;
}

}  // namespace trade
