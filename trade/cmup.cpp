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

Result<StockPosition> after_entry(StockPosition stock, std::int64_t quantite, Francs cout_unitaire) {
  if (auto ok = check_quantity(quantite); !ok) return make_error(ok.error());
  if (cout_unitaire < 0) return make_error("Le coût unitaire ne peut pas être négatif.");
  if (stock.quantite <= 0) return StockPosition{stock.quantite + quantite, cout_unitaire};
  const __int128 value = static_cast<__int128>(stock.quantite) * stock.cmup + static_cast<__int128>(quantite) * cout_unitaire;
  const auto cmup = divide_rounded(value, static_cast<__int128>(stock.quantite) + quantite);
  if (!cmup || !multiply(stock.quantite + quantite, *cmup)) return make_error("La valeur du stock dépasse la limite de 2^53 FCFA.");
  return StockPosition{stock.quantite + quantite, *cmup};
}

Result<StockPosition> after_exit(StockPosition stock, std::int64_t quantite, const std::string& article) {
  if (auto ok = check_quantity(quantite); !ok) return make_error(ok.error());
  if (auto ok = check_available(stock, quantite, article); !ok) return make_error(ok.error());
  return StockPosition{stock.quantite - quantite, stock.cmup};
}

Result<StockPosition> after_return(StockPosition stock, std::int64_t quantite, Francs cout_unitaire,
                                   const std::string& article) {
  if (auto ok = check_quantity(quantite); !ok) return make_error(ok.error());
  if (auto ok = check_available(stock, quantite, article); !ok) return make_error(ok.error());
  const std::int64_t remaining = stock.quantite - quantite;
  if (remaining == 0) return StockPosition{0, stock.cmup};
  const __int128 value = static_cast<__int128>(stock.quantite) * stock.cmup - static_cast<__int128>(quantite) * cout_unitaire;
  const auto cmup = divide_rounded(value < 0 ? 0 : value, remaining);
  if (!cmup) return make_error("La valeur du stock dépasse la limite de 2^53 FCFA.");
  return StockPosition{remaining, *cmup};
}

}  // namespace trade
