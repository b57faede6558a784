#include "trade/cmup.h"

#include <algorithm>
#include <string>

namespace trade {

namespace {

// The refusal when the stock's value would leave the books' range.
constexpr const char* kStockValue = "La valeur du stock";

Result<void> check_quantity(std::int64_t quantite) {
  if (quantite <= 0) return make_error("La quantité doit être un entier positif.");
  return {};
}

Result<void> check_available(const StockPosition& stock, std::int64_t quantite, const std::string& article) {
  if (stock.quantite >= quantite) return {};
  return make_error("Stock insuffisant pour l'article " + article + " : " + std::to_string(stock.quantite) +
                    " disponible(s), " + std::to_string(quantite) + " demandé(s).");
}

// The position of `quantite` units worth `valeur`, its shown cost following.
StockPosition holding(std::int64_t quantite, Fcfa valeur, Fcfa dernier_cmup) {
  StockPosition after{quantite, quantite > 0 ? valeur : Fcfa(), dernier_cmup};
  after.dernier_cmup = after.cmup();
  return after;
}

}  // namespace

Fcfa StockPosition::cmup() const {
  if (quantite <= 0) return dernier_cmup;
  // A value within 2^53 shared over a positive quantity stays within it.
  return valeur.times_ratio(1, quantite).value_or(dernier_cmup);
}

Result<StockPosition> after_entry(StockPosition stock, std::int64_t quantite, Fcfa cout_unitaire) {
  if (auto ok = check_quantity(quantite); !ok) return ok.failure();
  if (cout_unitaire.is_negative()) return make_error("Le coût unitaire ne peut pas être négatif.");
  const std::int64_t total = stock.quantite + quantite;
  // An entry into a negative stock (typed before movements existed) first
  // fills what was missing: only the units left held carry its cost.
  const auto entered = cout_unitaire.times(stock.quantite > 0 ? quantite : std::max<std::int64_t>(total, 0));
  auto value = within_limit(entered ? stock.valeur.plus(*entered) : std::nullopt, kStockValue);
  if (!value) return value.failure();
  return holding(total, *value, cout_unitaire);
}

Result<StockPosition> after_exit(StockPosition stock, std::int64_t quantite, const std::string& article) {
  if (auto ok = check_quantity(quantite); !ok) return ok.failure();
  if (auto ok = check_available(stock, quantite, article); !ok) return ok.failure();
  const std::int64_t remaining = stock.quantite - quantite;
  if (remaining == 0) return holding(0, Fcfa(), stock.cmup());
  // One rounding: the share of the value that leaves.
  auto out = within_limit(stock.valeur.times_ratio(quantite, stock.quantite), kStockValue);
  if (!out) return out.failure();
  auto value = within_limit(stock.valeur.minus(*out), kStockValue);
  if (!value) return value.failure();
  return holding(remaining, *value, stock.cmup());
}

Result<StockPosition> after_return(StockPosition stock, std::int64_t quantite, Fcfa cout_unitaire,
                                   const std::string& article) {
  if (auto ok = check_quantity(quantite); !ok) return ok.failure();
  if (auto ok = check_available(stock, quantite, article); !ok) return ok.failure();
  const std::int64_t remaining = stock.quantite - quantite;
  if (remaining == 0) return holding(0, Fcfa(), stock.cmup());
  const auto returned = cout_unitaire.times(quantite);
  auto value = within_limit(returned ? stock.valeur.minus(*returned) : std::nullopt, kStockValue);
  if (!value) return value.failure();
  return holding(remaining, value->is_negative() ? Fcfa() : *value, stock.cmup());
}

}  // namespace trade
