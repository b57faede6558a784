#include "trade/stock.h"

#include "trade/engine_sql.h"
#include "trade/locks.h"

namespace trade {

namespace {

using store::Query;

// The value is the sum of the movements'; the unit cost of the latest one
// is what an entry takes when nothing is held.
constexpr const char* kArticleSql =
    "SELECT a.id, a.code, a.nom, a.quantite, "
    "(SELECT m.cmup_apres FROM mouvements m WHERE m.article = a.id ORDER BY m.id DESC LIMIT 1), "
    "(SELECT coalesce(sum(m.valeur), 0) FROM mouvements m WHERE m.article = a.id) "
    "FROM articles a WHERE ";

// What the `quantite` units held are worth, from the sum of the movements'
// values in `column`: nothing when none are held, whatever rows were changed
// by hand.
Result<Fcfa> held_value(const Query& query, int column, std::int64_t quantite) {
  if (quantite <= 0) return Fcfa();
  auto valeur = query.amount(column);
  if (!valeur) return make_error("La valeur du stock dépasse la limite de 2^53 FCFA.");
  return valeur->is_negative() ? Fcfa() : *valeur;
}

Result<ArticleStock> read_article(Query& query, const std::string& missing) {
  auto row = query.next();
  if (!row) return row.failure();
  if (!*row) return make_error(missing);
  auto cmup = query.amount(4);
  if (!cmup) return cmup.failure();
  const std::int64_t quantite = query.integer(3);
  auto held = held_value(query, 5, quantite);
  if (!held) return held.failure();
  return ArticleStock{query.integer(0), query.text(1), query.text(2), {quantite, *held, *cmup}};
}

constexpr const char* kInsertMovementSql =
    "INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, "
    "motif, origine, origine_id, document, valeur) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
// The same, answering the movement's id (to read it back).
constexpr const char* kInsertMovementReturningSql =
    "INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, "
    "motif, origine, origine_id, document, valeur) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
    "RETURNING id";

constexpr const char* kMovementColumns =
    "SELECT m.id, m.date, m.article, a.code, a.nom, m.sens, m.quantite, m.cout_unitaire, m.cmup_apres, m.motif, "
    "m.origine, m.document, m.valeur FROM mouvements m JOIN articles a ON a.id = m.article ";

Result<Json> movement_json(const Query& q) {
  auto cout = q.amount(7);
  if (!cout) return cout.failure();
  auto cmup = q.amount(8);
  if (!cmup) return cmup.failure();
  auto valeur = q.amount(12);
  if (!valeur) return valeur.failure();
  return Json{{"valeur", valeur->francs()},{"id", q.integer(0)},          {"date", q.text(1)},              {"article", q.integer(2)},
              {"code", q.text(3)},           {"nom", q.text(4)},               {"sens", q.text(5)},
              {"quantite", q.integer(6)},    {"cout_unitaire", cout->francs()}, {"cmup_apres", cmup->francs()},
              {"motif", q.text(9)},          {"origine", q.text(10)},          {"document", q.text(11)}};
}

Result<Json> read_movement(store::Session& db, std::int64_t id) {
  Query query(db, std::string(kMovementColumns) + "WHERE m.id = ?1");
  query.bind(id);
  auto row = query.next();
  if (!row) return row.failure();
  if (!*row) return make_error("Mouvement introuvable : " + std::to_string(id) + ".");
  return movement_json(query);
}

// One movement from `before` to `after` of `quantite` units at `cout`.
struct Movement {
  const char* sens;
  std::int64_t quantite;
  Fcfa cout;
  StockPosition before;
  StockPosition after;
};

// Binds one movement's eleven columns to an insert of kInsertMovementSql:
// its value is what it changed in the article's value.
void bind_movement(Query& insert, std::int64_t article, const Movement& m, const MovementOrigin& origin) {
  // Both values lie within [0, 2^53]: their difference cannot overflow.
  const Fcfa valeur = m.after.valeur.minus(m.before.valeur).value_or(Fcfa());
  insert.bind(origin.date).bind(article).bind(m.sens).bind(m.quantite).bind(m.cout).bind(m.after.cmup());
  insert.bind(origin.motif).bind(origin.origine).bind(origin.origine_id).bind(origin.document).bind(valeur);
}

Result<Json> insert_movement(store::Session& db, std::int64_t article, const Movement& movement,
                             const MovementOrigin& origin) {
  Query insert(db, kInsertMovementReturningSql);
  bind_movement(insert, article, movement, origin);
  auto id = insert.inserted_id();
  if (!id) return id.failure();
  return read_movement(db, *id);
}

// Walks the rows of `query`, adding `each(query)` (a Result<Json>) to a list.
template <class Each>
Result<Json> list_of(Query& query, Each each) {
  Json list = Json::array();
  auto walked = store::for_each_row(query, [&](const Query& row) -> Result<void> {
    auto item = each(row);
    if (!item) return item.failure();
    list.push_back(std::move(*item));
    return {};
  });
  if (!walked) return walked.failure();
  return list;
}

}  // namespace

Result<ArticleStock> find_article(store::Session& db, std::int64_t id) {
  Query query(db, std::string(kArticleSql) + "a.id = ?1");
  query.bind(id);
  return read_article(query, "Article introuvable : " + std::to_string(id) + ".");
}

Result<ArticleStock> find_article(store::Session& db, const Json& ref) {
  if (ref.is_number_integer()) return find_article(db, ref.get<std::int64_t>());
  if (!ref.is_string()) return make_error("Un article se désigne par son identifiant ou son code.");
  Query query(db, std::string(kArticleSql) + "a.code = ?1");
  query.bind(ref.get<std::string>());
  return read_article(query, "Article introuvable : " + ref.get<std::string>() + ".");
}

Result<ArticleStock> locked_article(store::Session& db, std::int64_t id) {
  if (auto locked = lock_articles(db, {id}); !locked) return locked.failure();
  return find_article(db, id);
}

Result<Json> enter_stock(store::Session& db, std::int64_t article_id, std::int64_t quantite, Fcfa cout_unitaire,
                         const MovementOrigin& origin) {
  auto article = find_article(db, article_id);
  if (!article) return article.failure();
  auto after = after_entry(article->position, quantite, cout_unitaire);
  if (!after) return make_error(article->label() + " : " + after.error());
  return insert_movement(db, article_id, {"entree", quantite, cout_unitaire, article->position, *after}, origin);
}

StockEntries::StockEntries(store::Session& db)
    : article_(db, std::string(kArticleSql) + "a.id = ?1"), insert_(db, kInsertMovementSql) {}

Result<void> StockEntries::enter(std::int64_t article_id, std::int64_t quantite, Fcfa cout_unitaire,
                                 const MovementOrigin& origin) {
  article_.reset();
  article_.bind(article_id);
  auto article = read_article(article_, "Article introuvable : " + std::to_string(article_id) + ".");
  if (!article) return article.failure();
  auto after = after_entry(article->position, quantite, cout_unitaire);
  if (!after) return make_error(article->label() + " : " + after.error());
  // The article's row must not stay read-locked by this statement while the
  // insert's trigger updates it.
  article_.reset();
  insert_.reset();
  bind_movement(insert_, article_id, {"entree", quantite, cout_unitaire, article->position, *after}, origin);
  return insert_.run();
}

Result<Json> exit_stock(store::Session& db, std::int64_t article_id, std::int64_t quantite, const MovementOrigin& origin) {
  auto article = find_article(db, article_id);
  if (!article) return article.failure();
  auto after = after_exit(article->position, quantite, article->label());
  if (!after) return after.failure();
  return insert_movement(db, article_id, {"sortie", quantite, article->position.cmup(), article->position, *after},
                         origin);
}

Result<Json> return_stock(store::Session& db, std::int64_t article_id, std::int64_t quantite, Fcfa cout_unitaire,
                          const MovementOrigin& origin) {
  auto article = find_article(db, article_id);
  if (!article) return article.failure();
  auto after = after_return(article->position, quantite, cout_unitaire, article->label());
  if (!after) return after.failure();
  return insert_movement(db, article_id, {"sortie", quantite, cout_unitaire, article->position, *after}, origin);
}

Result<Json> list_movements(store::Session& db, std::optional<std::int64_t> article, const std::string& du,
                            const std::string& au) {
  // The cast gives PostgreSQL the type of a parameter left NULL.
  Query query(db, std::string(kMovementColumns) +
                      "WHERE m.date BETWEEN ?1 AND ?2 AND (CAST(?3 AS BIGINT) IS NULL OR m.article = ?3) "
                      "ORDER BY m.date, m.id");
  query.bind(du).bind(au).bind(article);
  return list_of(query, movement_json);
}

Result<Json> valued_stock(store::Session& db, const std::optional<std::string>& au) {
  // Up to a date, the quantity is the movements' too; the cast gives
  // PostgreSQL the type of a parameter left NULL.
  Query query(db,
              "SELECT a.id, a.code, a.nom, CASE WHEN CAST(?1 AS TEXT) IS NULL THEN a.quantite ELSE "
              "coalesce((SELECT sum(CASE m.sens WHEN 'entree' THEN m.quantite ELSE -m.quantite END) "
              "FROM mouvements m WHERE m.article = a.id AND m.date <= ?1), 0) END, "
              "coalesce((SELECT sum(m.valeur) FROM mouvements m WHERE m.article = a.id "
              "AND (CAST(?1 AS TEXT) IS NULL OR m.date <= ?1)), 0), a.seuil_min, "
              "coalesce((SELECT m.cmup_apres FROM mouvements m WHERE m.article = a.id "
              "AND (CAST(?1 AS TEXT) IS NULL OR m.date <= ?1) ORDER BY m.id DESC LIMIT 1), 0) "
              "FROM articles a ORDER BY a.id");
  query.bind(au);
  return list_of(query, [](const Query& q) -> Result<Json> {
    // Units not held are worth nothing, whatever their movements left; an
    // article none of which is held shows the unit cost of its last
    // movement, as the Stock page does.
    const std::int64_t quantite = q.integer(3);
    auto held = held_value(q, 4, quantite);
    if (!held) return held.failure();
    auto last_cmup = q.amount(6);
    if (!last_cmup) return last_cmup.failure();
    const StockPosition position{quantite, *held, *last_cmup};
    return Json{{"article", q.integer(0)}, {"code", q.text(1)},         {"nom", q.text(2)},
                {"quantite", quantite},    {"seuil_min", q.integer(5)}, {"cmup", position.cmup().francs()},
                {"valeur", position.valeur.francs()}};
  });
}

Result<Fcfa> stock_value(store::Session& db) {
  Query query(db, engine_sql(db).stock_value);
  auto row = query.next();
  if (!row) return row.failure();
  // The sum of whole products is whole: only a sum beyond 2^53 is unreadable.
  auto value = query.amount(0);
  if (!value) return make_error("La valeur du stock dépasse la limite de 2^53 FCFA.");
  return *value;
}

Result<Json> stock_mismatches(store::Session& db) {
  Query query(db, engine_sql(db).stock_mismatches);
  return list_of(query, [](const Query& q) -> Result<Json> {
    return Json{{"article", q.integer(0)}, {"code", q.text(1)}, {"quantite", q.integer(2)}, {"mouvements", q.integer(3)}};
  });
}

}  // namespace trade
