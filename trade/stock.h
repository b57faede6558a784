// An article's stock as the movements keep it: reading its position,
// recording entries and exits, listing and valuing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"
#include "trade/cmup.h"
#include "store/query.h"

namespace trade {

struct ArticleStock {
  std::int64_t id = 0;
  std::string code;
  std::string nom;
  StockPosition position;
  // "ART-002 Stylo bleu": how refusals name the article.
  std::string label() const { return code + " " + nom; }
};

// The article `ref` names: its id (a JSON integer) or its code (a string).
// Fails in French when there is no such article.
Result<ArticleStock> find_article(store::Session& db, const Json& ref);
Result<ArticleStock> find_article(store::Session& db, std::int64_t id);
// The article `id` read under its row's lock (trade/locks.h): what an
// adjustment starts from.
Result<ArticleStock> locked_article(store::Session& db, std::int64_t id);

// Where a movement comes from, as stored with it.
struct MovementOrigin {
  std::string date;
  std::string motif;     // "Achat", "Vente", "Consommation", "Perte", "Inventaire", ...
  std::string origine;   // "achat", "vente", "inventaire", "ajustement"
  std::optional<std::int64_t> origine_id;
  std::string document;  // the reference or number the page shows
};

// Records an entry at `cout_unitaire` (the article's quantity rises through
// the movement's trigger; its value by quantité × cost). Returns the movement.
Result<Json> enter_stock(store::Session& db, std::int64_t article, std::int64_t quantite, Fcfa cout_unitaire,
                         const MovementOrigin& origin);

// The entries of one document (a receipt of many lines), with the article's
// position and the movement's insert run again for each of its lines (kept
// compiled by the session) and the movement not read back. enter_stock is
// one such entry, read back. The caller holds the articles' locks
// (trade/locks.h).
class StockEntries {
 public:
  explicit StockEntries(store::Session& db);
  Result<void> enter(std::int64_t article, std::int64_t quantite, Fcfa cout_unitaire, const MovementOrigin& origin);

 private:
  store::Query article_;
  store::Query insert_;
};

// Records an exit at the current CMUP (its share of the value, rounded once;
// the last unit takes what remains); refused, naming the article, when the
// stock holds fewer units. Returns the movement.
Result<Json> exit_stock(store::Session& db, std::int64_t article, std::int64_t quantite, const MovementOrigin& origin);

// Records the exit of `quantite` units sent back to the supplier at the
// purchase's `cout_unitaire`, which leaves the CMUP (trade/cmup.h,
// after_return); refused, naming the article, when the stock holds fewer
// units. Returns the movement.
Result<Json> return_stock(store::Session& db, std::int64_t article, std::int64_t quantite, Fcfa cout_unitaire,
                          const MovementOrigin& origin);

// The movements of `article` (or of all articles) dated from `du` to `au`,
// oldest first.
Result<Json> list_movements(store::Session& db, std::optional<std::int64_t> article, const std::string& du,
                            const std::string& au);

// Every article with its quantity, threshold, CMUP (value / quantity,
// rounded) and value at cost, as it stands or, given `au` (YYYY-MM-DD), as
// the movements dated up to that day left it.
Result<Json> valued_stock(store::Session& db, const std::optional<std::string>& au = std::nullopt);

// Σ over the articles of their value at cost: the stock's value; refused in
// French beyond 2^53.
Result<Fcfa> stock_value(store::Session& db);

// The articles whose quantity differs from the sum of their movements
// (none unless rows were changed by hand): [{article, code, quantite, mouvements}].
Result<Json> stock_mismatches(store::Session& db);

}  // namespace trade
