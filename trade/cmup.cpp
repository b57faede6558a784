#include "trade/cmup.h"

#include <string>

namespace trade {

namespace {

Result<void> check_quantity(std::int64_t quantite) {
  if (quantite <= 0) return make_error("La quantité doit être un entier positif.");
  return {};
}

Result<void> check_available(StockPosition stock, std::int64_t quantite, const std::string& article) {
  if (stock.quantite >= quantite) return {};
  return make_error("Stock insuffisant pour l'article " + article + " : " + std::to_string(stock.quantite) +
                    " disponible(s), " + std::to_string(quantite) + " demandé(s).");
}

}  // namespace

// The refusal when the stock's value would leave the books' range.
constexpr const char* kStockValue = "La valeur du stock";

Result<StockPosition> after_entry(StockPosition stock, std::int64_t quantite, Fcfa cout_unitaire) {
  if (auto ok = check_quantity(quantite); !ok) return ok.failure();
  if (cout_unitaire.is_negative()) return make_error("Le coût unitaire ne peut pas être négatif.");
  if (stock.quantite <= 0) return StockPosition{stock.quantite + quantite, cout_unitaire};
  const std::int64_t total = stock.quantite + quantite;
  const auto held = stock.cmup.times(stock.quantite);
  const auto entered = cout_unitaire.times(quantite);
  const auto value = held && entered ? held->plus(*entered) : std::nullopt;
  auto cmup = within_limit(value ? value->times_ratio(1, total) : std::nullopt, kStockValue);
  if (!cmup) return cmup.failure();
  if (auto worth = within_limit(cmup->times(total), kStockValue); !worth) return worth.failure();
  return StockPosition{total, *cmup};
}

Result<StockPosition> after_exit(StockPosition stock, std::int64_t quantite, const std::string& article) {
  if (auto ok = check_quantity(quantite); !ok) return ok.failure();
  if (auto ok = check_available(stock, quantite, article); !ok) return ok.failure();
  return StockPosition{stock.quantite - quantite, stock.cmup};
}

Result<StockPosition> after_return(StockPosition stock, std::int64_t quantite, Fcfa cout_unitaire,
                                   const std::string& article) {
  if (auto ok = check_quantity(quantite); !ok) return ok.failure();
  if (auto ok = check_available(stock, quantite, article); !ok) return ok.failure();
  const std::int64_t remaining = stock.quantite - quantite;
  if (remaining == 0) return StockPosition{0, stock.cmup};
  const auto held = stock.cmup.times(stock.quantite);
  const auto returned = cout_unitaire.times(quantite);
  auto value = within_limit(held && returned ? held->minus(*returned) : std::nullopt, kStockValue);
  if (!value) return value.failure();
  auto cmup = within_limit((value->is_negative() ? Fcfa() : *value).times_ratio(1, remaining), kStockValue);
  if (!cmup) return cmup.failure();
  return StockPosition{remaining, *cmup};
}

}  // namespace trade
