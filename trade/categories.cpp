/*
 * Stores article categories in categories_articles and answers each operation with JSON built from
 * one shared SELECT. Its third column counts the articles whose text categorie equals the
 * category's name. Names are trimmed and must not belong to another row. Rename and delete look
 * the category up before changing anything. A rename updates the category row and then every
 * article carrying the old name.
 */
#include "trade/categories.h"

#include "store/query.h"

namespace trade {

namespace {

using store::Query;

// The trailing space lets callers append a WHERE or ORDER BY clause directly.
constexpr const char* kCategorySql =
    "SELECT c.id, c.nom, (SELECT count(*) FROM articles a WHERE a.categorie = c.nom) FROM categories_articles c ";

Json category_json(const Query& q) {
  // Columns follow kCategorySql: id, name, then the article count.
  return Json{{"id", q.integer(0)}, {"nom", q.text(1)}, {"articles", q.integer(2)}};
}

Result<Json> find_category(store::Session& db, std::int64_t id) {
  Query query(db, std::string(kCategorySql) + "WHERE c.id = ?1");
  query.bind(id);
  auto row = query.next();
  // A failed step is a database error; a step that finds no row means an unknown id.
  if (!row) return row.failure();
  if (!*row) return make_error("Catégorie introuvable : " + std::to_string(id) + ".");
  return category_json(query);
}

// `nom` without its surrounding blanks, refused when nothing remains.
Result<std::string> category_name(const std::string& nom) {
  const auto first = nom.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return make_error("Veuillez renseigner le nom de la catégorie.");
  const auto last = nom.find_last_not_of(" \t\r\n");
  return nom.substr(first, last - first + 1);
}

// Refused when another category than `except` already bears `nom`.
Result<void> check_free(store::Session& db, const std::string& nom, std::int64_t except) {
  // Excluding `except` lets a rename keep the category's own name; add passes 0.
  Query query(db, "SELECT 1 FROM categories_articles WHERE nom = ?1 AND id <> ?2");
  query.bind(nom).bind(except);
  auto row = query.next();
  if (!row) return row.failure();
  if (*row) return make_error("La catégorie « " + nom + " » existe déjà.");
  return {};
}

}  // namespace

Result<Json> list_categories(store::Session& db) {
  // Ordered by name, with the id breaking ties.
  Query query(db, std::string(kCategorySql) + "ORDER BY c.nom, c.id");
  Json list = Json::array();
  auto walked = store::for_each_row(query, [&](const Query& row) -> Result<void> {
    list.push_back(category_json(row));
    return {};
  });
  if (!walked) return walked.failure();
  return list;
}

Result<Json> add_category(store::Session& db, const std::string& nom) {
  auto name = category_name(nom);
  if (!name) return name.failure();
  // The name is checked against the others before inserting, so a duplicate gets the French
  // refusal.
  if (auto free = check_free(db, *name, 0); !free) return free.failure();
  Query insert(db, "INSERT INTO categories_articles (nom) VALUES (?1) RETURNING id");
  insert.bind(*name);
  auto id = insert.inserted_id();
  if (!id) return id.failure();
  // Read back so the answer has the same shape as a list entry.
  return find_category(db, *id);
}

Result<Json> rename_category(store::Session& db, std::int64_t id, const std::string& nom) {
  auto category = find_category(db, id);
  if (!category) return category.failure();
  auto name = category_name(nom);
  if (!name) return name.failure();
  if (auto free = check_free(db, *name, id); !free) return free.failure();
  // The old name is kept before the update because the articles are matched on it.
  const std::string old = (*category)["nom"];
  if (auto done = db.exec("UPDATE categories_articles SET nom = ?1 WHERE id = ?2", {std::string_view(*name), id}); !done) {
    return done.failure();
  }
  // Without this step the articles would keep a name that no category bears.
  if (auto done = db.exec("UPDATE articles SET categorie = ?1 WHERE categorie = ?2",
                          {std::string_view(*name), std::string_view(old)});
      !done) {
    return done.failure();
  }
  return find_category(db, id);
}

Result<Json> delete_category(store::Session& db, std::int64_t id) {
  auto category = find_category(db, id);
  if (!category) return category.failure();
  // The count comes from the subselect in kCategorySql.
  const std::int64_t used = (*category)["articles"];
  const std::string nom = (*category)["nom"];
  if (used > 0) {
    return make_error("La catégorie « " + nom + " » est utilisée par " + std::to_string(used) +
                      " article(s) : elle ne peut pas être supprimée.");
  }
  if (auto done = db.exec("DELETE FROM categories_articles WHERE id = ?1", {id}); !done) return done.failure();
  return Json{{"id", id}, {"nom", nom}};
}

}  // namespace trade
