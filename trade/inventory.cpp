#include "trade/inventory.h"

#include <set>

#include "ledger/rules.h"
#include "trade/args.h"
#include "trade/locks.h"
#include "trade/posting.h"
#include "trade/query.h"
#include "trade/stock.h"
#include "trade/vouchers.h"

namespace trade {

namespace {

struct PreviousCount {
  std::string date;
  Francs valeur = 0;
};

Result<PreviousCount> previous_count(store::Session& db) {
  auto query = Query::prepare(db, "SELECT date, valeur FROM inventaires ORDER BY date DESC, id DESC LIMIT 1");
  if (!query) return make_error(query.error());
  auto row = query->step();
  if (!row) return make_error(row.error());
  if (!*row) return PreviousCount{};
  return PreviousCount{query->text(0), query->integer(1)};
}

// Brings one article to its counted quantity; null when nothing differs.
Result<Json> apply_count(store::Session& db, const Json& comptage, std::size_t index, const MovementOrigin& origin,
                         std::set<std::int64_t>& seen) {
  const std::string where = "Comptage " + std::to_string(index + 1) + " : ";
  auto ref = args::member(comptage, "article", where + "l'article");
  if (!ref) return make_error(ref.error());
  auto article = find_article(db, **ref);
  if (!article) return make_error(where + article.error());
  if (!seen.insert(article->id).second) return make_error(where + "l'article " + article->code + " est compté deux fois.");
  auto field = args::member(comptage, "quantite", where + "la quantité");
  if (!field) return make_error(field.error());
  auto counted = args::integer(**field, where + "la quantité");
  if (!counted || *counted < 0) return make_error(where + "la quantité comptée doit être un entier positif ou nul.");
  const std::int64_t difference = *counted - article->position.quantite;
  if (difference > 0) return enter_stock(db, article->id, difference, article->position.cmup, origin);
  if (difference < 0) return exit_stock(db, article->id, -difference, origin);
  return Json(nullptr);
}

}  // namespace

Result<Json> record_count(store::Session& db, const std::string& date, const Json& comptages) {
  if (!comptages.is_array()) return make_error("Les comptages doivent être une liste [{article, quantite}].");
  if (auto open = ledger::check_operation_date(db, date); !open) return make_error(open.error());
  // A count compares and values every article: all of them are held, so
  // no movement lands between the count and its value, and two counts
  // queue (the later one then sees the earlier one's date).
  if (auto locked = lock_all_articles(db); !locked) return make_error(locked.error());
  auto previous = previous_count(db);
  if (!previous) return make_error(previous.error());
  if (!previous->date.empty() && date < previous->date) {
    return make_error("Un inventaire plus récent existe déjà (" + previous->date + ").");
  }
  auto insert = Query::prepare(db, "INSERT INTO inventaires (date, valeur, variation) VALUES (?1, 0, 0) RETURNING id");
  if (!insert) return make_error(insert.error());
  insert->bind(date);
  auto inserted = insert->inserted_id();
  if (!inserted) return make_error(inserted.error());
  const std::int64_t id = *inserted;
  const MovementOrigin origin{date, "Inventaire", "inventaire", id, "INV-" + date};
  std::set<std::int64_t> seen;
  Json ecarts = Json::array();
  for (std::size_t i = 0; i < comptages.size(); ++i) {
    auto moved = apply_count(db, comptages[i], i, origin, seen);
    if (!moved) return make_error(moved.error());
    if (!moved->is_null()) ecarts.push_back(std::move(*moved));
  }
  auto valeur = stock_value(db);
  if (!valeur) return make_error(valeur.error());
  std::optional<PostedVoucher> posted;
  if (auto voucher = inventory_voucher(date, previous->valeur, *valeur)) {
    auto done = post_voucher(db, *voucher);
    if (!done) return make_error(done.error());
    posted = *done;
  }
  auto update = Query::prepare(db, "UPDATE inventaires SET valeur = ?1, variation = ?2, piece = ?3 WHERE id = ?4");
  if (!update) return make_error(update.error());
  update->bind(*valeur).bind(*valeur - previous->valeur);
  update->bind(posted ? std::optional<std::int64_t>(posted->id) : std::nullopt).bind(id);
  if (auto done = update->run(); !done) return make_error(done.error());
  Json inventaire{{"id", id}, {"date", date}, {"valeur", *valeur}, {"valeur_precedente", previous->valeur},
                  {"variation", *valeur - previous->valeur}, {"ecarts", std::move(ecarts)}};
  return Json{{"inventaire", std::move(inventaire)}, {"numero", posted ? Json(posted->numero) : Json(nullptr)}};
}

Result<Json> adjust_stock(store::Session& db, const Json& ref, std::int64_t quantite, const std::string& motif,
                          const std::string& date) {
  if (auto open = ledger::check_operation_date(db, date); !open) return make_error(open.error());
  auto found = find_article(db, ref);
  if (!found) return make_error(found.error());
  // Read again under the article's lock: the position the movement starts from.
  auto article = locked_article(db, found->id);
  if (!article) return make_error(article.error());
  if (quantite == 0) return make_error("La quantité d'un ajustement ne peut pas être 0.");
  const MovementOrigin origin{date, motif, "ajustement", std::nullopt, motif};
  auto moved = quantite > 0 ? enter_stock(db, article->id, quantite, article->position.cmup, origin)
                            : exit_stock(db, article->id, -quantite, origin);
  if (!moved) return make_error(moved.error());
  return Json{{"mouvement", std::move(*moved)}, {"numero", nullptr}};
}

}  // namespace trade
