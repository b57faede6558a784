/*
 * Records stock counts and manual stock adjustments. A count checks the date, locks every article
 * and reads the latest earlier count. It inserts its own row at value 0 so its id can mark the
 * movements, then brings each counted article to its count. It then values the whole stock, posts
 * the change and writes the value, change and voucher into that row. An adjustment re-reads one
 * article under its lock and moves it by a signed quantity at its CMUP, posting nothing.
 */
#include "trade/inventory.h"

#include <set>

#include "core/arguments.h"
#include "ledger/rules.h"
#include "store/query.h"
#include "trade/locks.h"
#include "trade/posting.h"
#include "trade/stock.h"
#include "trade/vouchers.h"

namespace trade {

namespace args = core::args;

namespace {

// The latest count's date and stock value; the date is empty when no count exists yet.
struct PreviousCount {
  std::string date;
  Fcfa valeur;
};

Result<PreviousCount> previous_count(store::Session& db) {
  // The latest by date, and of two counts on one date the one inserted later.
  store::Query query(db, "SELECT date, valeur FROM inventaires ORDER BY date DESC, id DESC LIMIT 1");
  auto row = query.next();
  if (!row) return row.failure();
  if (!*row) return PreviousCount{};
  auto valeur = query.amount(1);
  if (!valeur) return valeur.failure();
  return PreviousCount{query.text(0), *valeur};
}

// Brings one article to its counted quantity; null when nothing differs.
Result<Json> apply_count(store::Session& db, const Json& comptage, std::size_t index, const MovementOrigin& origin,
                         std::set<std::int64_t>& seen) {
  const std::string where = "Comptage " + std::to_string(index + 1) + " : ";
  auto ref = args::member(comptage, "article", where + "l'article");
  if (!ref) return ref.failure();
  auto article = find_article(db, **ref);
  if (!article) return make_error(where + article.error(), article.failure().kind);
  // An article listed twice in one count is refused, before its quantity is even read.
  if (!seen.insert(article->id).second) return make_error(where + "l'article " + article->code + " est compté deux fois.");
  auto field = args::member(comptage, "quantite", where + "la quantité");
  if (!field) return field.failure();
  auto counted = args::integer(**field, where + "la quantité");
  if (!counted || *counted < 0) return make_error(where + "la quantité comptée doit être un entier positif ou nul.");
  // Recorded 10 and counted 7 gives −3, an exit of 3 units; counted 12 gives an entry of 2 at the
  // current CMUP; equal gives null, so no gap is listed.
  const std::int64_t difference = *counted - article->position.quantite;
  if (difference > 0) return enter_stock(db, article->id, difference, article->position.cmup(), origin);
  if (difference < 0) return exit_stock(db, article->id, -difference, origin);
  return Json(nullptr);
}

}  // namespace

Result<Json> record_count(store::Session& db, const std::string& date, const Json& comptages) {
  if (!comptages.is_array()) return make_error("Les comptages doivent être une liste [{article, quantite}].");
  if (auto open = ledger::check_operation_date(db, date); !open) return open.failure();
  // A count compares and values every article: all of them are held, so
  // no movement lands between the count and its value, and two counts
  // queue (the later one then sees the earlier one's date).
  if (auto locked = lock_all_articles(db); !locked) return locked.failure();
  auto previous = previous_count(db);
  if (!previous) return previous.failure();
  // Dates are compared as text; a count on the same date as the latest one is allowed.
  if (!previous->date.empty() && date < previous->date) {
    return make_error("Un inventaire plus récent existe déjà (" + previous->date + ").");
  }
  // Stored at value 0 first so its id exists for the movements' origin; the real value and change
  // are written once the stock is valued.
  store::Query insert(db, "INSERT INTO inventaires (date, valeur, variation) VALUES (?1, 0, 0) RETURNING id");
  insert.bind(date);
  auto inserted = insert.inserted_id();
  if (!inserted) return inserted.failure();
  const std::int64_t id = *inserted;
  const MovementOrigin origin{date, "Inventaire", "inventaire", id, "INV-" + date};
  std::set<std::int64_t> seen;
  Json ecarts = Json::array();
  for (std::size_t i = 0; i < comptages.size(); ++i) {
    auto moved = apply_count(db, comptages[i], i, origin, seen);
    if (!moved) return moved.failure();
    if (!moved->is_null()) ecarts.push_back(std::move(*moved));
  }
  // Valued after every movement of this count.
  auto valeur = stock_value(db);
  if (!valeur) return valeur.failure();
  // Two stock values (each within [0, 2^53]) differ by at most 2^53.
  auto variation = within_limit(valeur->minus(previous->valeur), "La variation du stock");
  if (!variation) return variation.failure();
  std::optional<PostedVoucher> posted;
  // When inventory_voucher gives none, piece stays NULL and numero is answered as null.
  if (auto voucher = inventory_voucher(date, previous->valeur, *valeur)) {
    auto done = post_voucher(db, *voucher);
    if (!done) return done.failure();
    posted = *done;
  }
  store::Query update(db, "UPDATE inventaires SET valeur = ?1, variation = ?2, piece = ?3 WHERE id = ?4");
  update.bind(*valeur).bind(*variation);
  update.bind(posted ? std::optional<std::int64_t>(posted->id) : std::nullopt).bind(id);
  if (auto done = update.run(); !done) return done.failure();
  Json inventaire{{"id", id},
                  {"date", date},
                  {"valeur", valeur->francs()},
                  {"valeur_precedente", previous->valeur.francs()},
                  {"variation", variation->francs()},
                  {"ecarts", std::move(ecarts)}};
  return Json{{"inventaire", std::move(inventaire)}, {"numero", posted ? Json(posted->numero) : Json(nullptr)}};
}

Result<Json> adjust_stock(store::Session& db, const Json& ref, std::int64_t quantite, const std::string& motif,
                          const std::string& date) {
  if (auto open = ledger::check_operation_date(db, date); !open) return open.failure();
  auto found = find_article(db, ref);
  if (!found) return found.failure();
  // Read again under the article's lock: the position the movement starts from.
  auto article = locked_article(db, found->id);
  if (!article) return article.failure();
  // A zero quantity is refused only after the article is found, so an unknown article is reported
  // first.
  if (quantite == 0) return make_error("La quantité d'un ajustement ne peut pas être 0.");
  // No document id: the motif serves as both label and reference.
  const MovementOrigin origin{date, motif, "ajustement", std::nullopt, motif};
  auto moved = quantite > 0 ? enter_stock(db, article->id, quantite, article->position.cmup(), origin)
                            : exit_stock(db, article->id, -quantite, origin);
  if (!moved) return moved.failure();
  return Json{{"mouvement", std::move(*moved)}, {"numero", nullptr}};
}

}  // namespace trade
