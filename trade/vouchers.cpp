#include "trade/vouchers.h"

#include "trade/accounts.h"

namespace trade {

namespace {

using namespace accounts;

VoucherLine debit(std::string compte, std::string libelle, Francs amount) {
  return VoucherLine{std::move(compte), std::move(libelle), amount, 0};
}

VoucherLine credit(std::string compte, std::string libelle, Francs amount) {
  return VoucherLine{std::move(compte), std::move(libelle), 0, amount};
}

// Appends `line` unless its amount is zero.
void post(VoucherDraft& voucher, VoucherLine line) {
  if (line.debit != 0 || line.credit != 0) voucher.lignes.push_back(std::move(line));
}

const char* journal_of(Moyen moyen) { return moyen == Moyen::banque ? "BQ" : "CA"; }
const char* account_of(Moyen moyen) { return moyen == Moyen::banque ? kBanque : kCaisse; }

}  // namespace

Result<Moyen> read_moyen(const std::string& text) {
  if (text == "banque") return Moyen::banque;
  if (text == "caisse") return Moyen::caisse;
  return make_error("Le moyen de paiement doit être « banque » ou « caisse ».");
}

VoucherDraft purchase_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_fournisseur) {
  const std::string label = "Achat " + doc.reference + " - " + doc.tiers;
  VoucherDraft voucher{doc.date, "AC", label, doc.reference, {}};
  post(voucher, debit(kAchatsMarchandises, label, totals.hors_taxe));
  post(voucher, debit(kTvaRecuperable, label, totals.tva));
  post(voucher, credit(compte_fournisseur, label, totals.toutes_taxes));
  return voucher;
}

VoucherDraft return_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_fournisseur) {
  const std::string label = "Retour achat " + doc.reference + " - " + doc.tiers;
  VoucherDraft voucher{doc.date, "AC", label, doc.reference, {}};
  post(voucher, debit(compte_fournisseur, label, totals.toutes_taxes));
  post(voucher, credit(kAchatsMarchandises, label, totals.hors_taxe));
  post(voucher, credit(kTvaRecuperable, label, totals.tva));
  return voucher;
}

VoucherDraft sale_voucher(const DocumentRef& doc, const DocumentTotals& totals, const std::string& compte_client) {
  const std::string label = "Vente " + doc.reference + " - " + doc.tiers;
  VoucherDraft voucher{doc.date, "VT", label, doc.reference, {}};
  post(voucher, debit(compte_client, label, totals.toutes_taxes));
  post(voucher, credit(kVentesMarchandises, label, totals.hors_taxe));
  post(voucher, credit(kTvaFacturee, label, totals.tva));
  return voucher;
}

VoucherDraft payment_voucher(const DocumentRef& doc, Francs montant, Moyen moyen, const std::string& compte_fournisseur) {
  const std::string label = "Règlement " + doc.reference + " - " + doc.tiers;
  VoucherDraft voucher{doc.date, journal_of(moyen), label, doc.reference, {}};
  post(voucher, debit(compte_fournisseur, label, montant));
  post(voucher, credit(account_of(moyen), label, montant));
  return voucher;
}

VoucherDraft collection_voucher(const DocumentRef& doc, Francs montant, Moyen moyen, const std::string& compte_client) {
  const std::string label = "Encaissement " + doc.reference + " - " + doc.tiers;
  VoucherDraft voucher{doc.date, journal_of(moyen), label, doc.reference, {}};
  post(voucher, debit(account_of(moyen), label, montant));
  post(voucher, credit(compte_client, label, montant));
  return voucher;
}

std::optional<VoucherDraft> inventory_voucher(const std::string& date, Francs valeur_precedente, Francs valeur) {
  const Francs change = valeur - valeur_precedente;
  if (change == 0) return std::nullopt;
  const std::string label = "Inventaire du " + date + " : variation du stock de marchandises";
  VoucherDraft voucher{date, "OD", label, "INV-" + date, {}};
  if (change > 0) {
    post(voucher, debit(kStockMarchandises, label, change));
    post(voucher, credit(kVariationStocks, label, change));
  } else {
    post(voucher, debit(kVariationStocks, label, -change));
    post(voucher, credit(kStockMarchandises, label, -change));
  }
  return voucher;
}

}  // namespace trade
