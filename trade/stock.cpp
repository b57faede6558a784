#include "trade/stock.h"

#include "store/sqlite/session.h"
#include "trade/engine_sql.h"
#include "trade/locks.h"
#include "trade/query.h"

namespace trade {

namespace {

// The CMUP is the one after the article's latest movement.
constexpr const char* kArticleSql =
    "SELECT a.id, a.code, a.nom, a.quantite, "
    "(SELECT m.cmup_apres FROM mouvements m WHERE m.article = a.id ORDER BY m.id DESC LIMIT 1) "
    "FROM articles a WHERE ";

Result<ArticleStock> read_article(Query& query, const std::string& missing) {
  auto row = query.step();
  if (!row) return make_error(row.error());
  if (!*row) return make_error(missing);
  ArticleStock article{query.integer(0), query.text(1), query.text(2), {query.integer(3), query.integer(4)}};
  return article;
}

constexpr const char* kInsertMovementSql =
    "INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, "
    "motif, origine, origine_id, document) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
// The same, answering the movement's id (to read it back).
constexpr const char* kInsertMovementReturningSql =
    "INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, "
    "motif, origine, origine_id, document) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) RETURNING id";

constexpr const char* kMovementColumns =
    "SELECT m.id, m.date, m.article, a.code, a.nom, m.sens, m.quantite, m.cout_unitaire, m.cmup_apres, m.motif, "
    "m.origine, m.document FROM mouvements m JOIN articles a ON a.id = m.article ";

Json movement_json(const Query& q) {
  return Json{{"id", q.integer(0)},          {"date", q.text(1)},          {"article", q.integer(2)},
              {"code", q.text(3)},           {"nom", q.text(4)},           {"sens", q.text(5)},
              {"quantite", q.integer(6)},    {"cout_unitaire", q.integer(7)}, {"cmup_apres", q.integer(8)},
              {"motif", q.text(9)},          {"origine", q.text(10)},      {"document", q.text(11)}};
}

Result<Json> read_movement(store::Session& db, std::int64_t id) {
  auto query = Query::prepare(db, std::string(kMovementColumns) + "WHERE m.id = ?1");
  if (!query) return make_error(query.error());
  query->bind(id);
  auto row = query->step();
  if (!row) return make_error(row.error());
  return movement_json(*query);
}

// Binds one movement's ten columns to an insert of kInsertMovementSql.
void bind_movement(Query& insert, std::int64_t article, const char* sens, std::int64_t quantite, Francs cout,
                   Francs cmup_apres, const MovementOrigin& origin) {
  insert.bind(origin.date).bind(article).bind(sens).bind(quantite).bind(cout).bind(cmup_apres);
  insert.bind(origin.motif).bind(origin.origine).bind(origin.origine_id).bind(origin.document);
}

Result<Json> insert_movement(store::Session& db, std::int64_t article, const char* sens, std::int64_t quantite,
                             Francs cout, Francs cmup_apres, const MovementOrigin& origin) {
  auto insert = Query::prepare(db, kInsertMovementReturningSql);
  if (!insert) return make_error(insert.error());
  bind_movement(*insert, article, sens, quantite, cout, cmup_apres, origin);
  auto id = insert->inserted_id();
  if (!id) return make_error(id.error());
  return read_movement(db, *id);
}

}  // namespace

Result<ArticleStock> find_article(store::Session& db, std::int64_t id) {
  auto query = Query::prepare(db, std::string(kArticleSql) + "a.id = ?1");
  if (!query) return make_error(query.error());
  query->bind(id);
  return read_article(*query, "Article introuvable : " + std::to_string(id) + ".");
}

Result<ArticleStock> find_article(store::Session& db, const Json& ref) {
  if (ref.is_number_integer()) return find_article(db, ref.get<std::int64_t>());
  if (!ref.is_string()) return make_error("Un article se désigne par son identifiant ou son code.");
  auto query = Query::prepare(db, std::string(kArticleSql) + "a.code = ?1");
  if (!query) return make_error(query.error());
  query->bind(ref.get<std::string>());
  return read_article(*query, "Article introuvable : " + ref.get<std::string>() + ".");
}

Result<ArticleStock> locked_article(store::Session& db, std::int64_t id) {
  if (auto locked = lock_articles(db, {id}); !locked) return make_error(locked.error());
  return find_article(db, id);
}

Result<Json> stock_mismatches(sqlite3* db) {
  store::sqlite::Session session(db);
  return stock_mismatches(session);
}

Result<Json> enter_stock(store::Session& db, std::int64_t article_id, std::int64_t quantite, Francs cout_unitaire,
                         const MovementOrigin& origin) {
  auto article = find_article(db, article_id);
  if (!article) return make_error(article.error());
  auto after = after_entry(article->position, quantite, cout_unitaire);
  if (!after) return make_error(article->label() + " : " + after.error());
  return insert_movement(db, article_id, "entree", quantite, cout_unitaire, after->cmup, origin);
}

Result<StockEntries> StockEntries::prepare(store::Session& db) {
  auto article = Query::prepare(db, std::string(kArticleSql) + "a.id = ?1");
  if (!article) return make_error(article.error());
  auto insert = Query::prepare(db, kInsertMovementSql);
  if (!insert) return make_error(insert.error());
  return StockEntries(std::move(*article), std::move(*insert));
}

Result<void> StockEntries::enter(std::int64_t article_id, std::int64_t quantite, Francs cout_unitaire,
                                 const MovementOrigin& origin) {
  article_.reset();
  article_.bind(article_id);
  auto article = read_article(article_, "Article introuvable : " + std::to_string(article_id) + ".");
  if (!article) return make_error(article.error());
  auto after = after_entry(article->position, quantite, cout_unitaire);
  if (!after) return make_error(article->label() + " : " + after.error());
  // The article's row must not stay read-locked by this statement while the
  // insert's trigger updates it.
  article_.reset();
  insert_.reset();
  bind_movement(insert_, article_id, "entree", quantite, cout_unitaire, after->cmup, origin);
  return insert_.run();
}

Result<Json> exit_stock(store::Session& db, std::int64_t article_id, std::int64_t quantite, const MovementOrigin& origin) {
  auto article = find_article(db, article_id);
  if (!article) return make_error(article.error());
  auto after = after_exit(article->position, quantite, article->label());
  if (!after) return make_error(after.error());
  return insert_movement(db, article_id, "sortie", quantite, article->position.cmup, after->cmup, origin);
}

Result<Json> return_stock(store::Session& db, std::int64_t article_id, std::int64_t quantite, Francs cout_unitaire,
                          const MovementOrigin& origin) {
  auto article = find_article(db, article_id);
  if (!article) return make_error(article.error());
  auto after = after_return(article->position, quantite, cout_unitaire, article->label());
  if (!after) return make_error(after.error());
  return insert_movement(db, article_id, "sortie", quantite, cout_unitaire, after->cmup, origin);
}

Result<Json> list_movements(store::Session& db, std::optional<std::int64_t> article, const std::string& du,
                            const std::string& au) {
  // The cast gives PostgreSQL the type of a parameter left NULL.
  auto query = Query::prepare(db, std::string(kMovementColumns) +
                                      "WHERE m.date BETWEEN ?1 AND ?2 AND (CAST(?3 AS BIGINT) IS NULL OR m.article = ?3) "
                                      "ORDER BY m.date, m.id");
  if (!query) return make_error(query.error());
  query->bind(du).bind(au).bind(article);
  Json list = Json::array();
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return list;
    list.push_back(movement_json(*query));
  }
}

Result<Json> valued_stock(store::Session& db) {
  auto query = Query::prepare(db,
                              "SELECT a.id, a.code, a.nom, a.quantite, coalesce((SELECT m.cmup_apres FROM mouvements m "
                              "WHERE m.article = a.id ORDER BY m.id DESC LIMIT 1), 0), a.seuil_min "
                              "FROM articles a ORDER BY a.id");
  if (!query) return make_error(query.error());
  Json list = Json::array();
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return list;
    const std::int64_t quantite = query->integer(3), cmup = query->integer(4);
    const auto valeur = multiply(quantite, cmup);
    if (!valeur) return make_error("La valeur du stock dépasse la limite de 2^53 FCFA.");
    list.push_back(Json{{"article", query->integer(0)}, {"code", query->text(1)}, {"nom", query->text(2)},
                        {"quantite", quantite}, {"seuil_min", query->integer(5)}, {"cmup", cmup},
                        {"valeur", *valeur}});
  }
}

Result<Francs> stock_value(store::Session& db) {
  auto query = Query::prepare(db, engine_sql(db).stock_value);
  if (!query) return make_error(query.error());
  auto row = query->step();
  if (!row) return make_error(row.error());
  const double value = query->real(0);
  if (value > static_cast<double>(kMaxFrancs)) return make_error("La valeur du stock dépasse la limite de 2^53 FCFA.");
  return static_cast<Francs>(value);
}

Result<Json> stock_mismatches(store::Session& db) {
  auto query = Query::prepare(db, engine_sql(db).stock_mismatches);
  if (!query) return make_error(query.error());
  Json list = Json::array();
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return list;
    list.push_back(Json{{"article", query->integer(0)}, {"code", query->text(1)}, {"quantite", query->integer(2)},
                        {"mouvements", query->integer(3)}});
  }
}

}  // namespace trade
