/*
 * Checks a record's amounts against core::Fcfa::kMax taken as a double. within_limit() builds the
 * shared refusal naming the field. For an article, the stock value quantite × prix_unitaire is
 * checked as well.
 */
#include "store/record_amounts.h"

#include <cmath>
#include <string>

#include "core/money.h"
#include "core/money_text.h"

namespace store {
namespace {

constexpr double kMax = static_cast<double>(core::Fcfa::kMax);

Result<void> within_limit(const char* name, double value) {
  if (std::fabs(value) <= kMax) return {};
  return make_error(std::string("Le montant « ") + name + " » dépasse la limite de " + core::limit_text() + ".");
}

}  // namespace

Result<void> check_amounts(const Article& article) {
  if (auto price = within_limit("prix_unitaire", article.prix_unitaire); !price) return price;
  // A price of 10^15 with quantite 10 passes the first check, but its product of 10^16 exceeds
  // 2^53 (about 9.007 × 10^15) and is refused.
  if (std::fabs(article.prix_unitaire * article.quantite) > kMax) {
    return make_error("La valeur en stock de l'article (quantite × prix_unitaire) dépasse la limite de " +
                      core::limit_text() + ".");
  }
  return {};
}

Result<void> check_amounts(const Achat& achat) { return within_limit("montant", achat.montant); }

Result<void> check_amounts(const Ecriture& ecriture) {
  if (auto debit = within_limit("debit", ecriture.debit); !debit) return debit;
  return within_limit("credit", ecriture.credit);
}

}  // namespace store
