#include "trade/document_lines.h"

#include <string>

#include "trade/args.h"
#include "trade/query.h"
#include "trade/stock.h"

namespace trade {

namespace {

Result<DocumentLine> read_line(store::Session& db, const Json& line, std::size_t index) {
  const std::string where = "Ligne " + std::to_string(index + 1) + " : ";
  auto ref = args::member(line, "article", where + "l'article");
  if (!ref) return make_error(ref.error());
  auto article = find_article(db, **ref);
  if (!article) return make_error(where + article.error());
  auto quantite_field = args::member(line, "quantite", where + "la quantité");
  if (!quantite_field) return make_error(quantite_field.error());
  auto quantite = args::integer(**quantite_field, where + "la quantité");
  if (!quantite || *quantite <= 0) return make_error(where + "la quantité doit être un entier positif.");
  auto prix_field = args::member(line, "prix_unitaire", where + "le prix unitaire");
  if (!prix_field) return make_error(prix_field.error());
  auto prix = args::francs(**prix_field, where + "le prix unitaire");
  if (!prix) return make_error(prix.error());
  return DocumentLine{article->id, *quantite, *prix};
}

}  // namespace

Result<std::vector<DocumentLine>> read_document_lines(store::Session& db, const Json& lines) {
  if (!lines.is_array() || lines.empty()) return make_error("Le document doit avoir au moins une ligne.");
  std::vector<DocumentLine> read;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto line = read_line(db, lines[i], i);
    if (!line) return make_error(line.error());
    read.push_back(*line);
  }
  return read;
}

Result<void> store_document_lines(store::Session& db, const char* table, const char* owner, std::int64_t id,
                                  const std::vector<DocumentLine>& lines) {
  auto insert = Query::prepare(db, std::string("INSERT INTO ") + table + " (" + owner +
                                       ", rang, article, quantite, prix_unitaire) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!insert) return make_error(insert.error());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    insert->reset();
    insert->bind(id).bind(static_cast<std::int64_t>(i + 1)).bind(lines[i].article).bind(lines[i].quantite);
    insert->bind(lines[i].prix_unitaire);
    if (auto done = insert->run(); !done) return make_error(done.error());
  }
  return {};
}

Result<std::vector<DocumentLine>> load_document_lines(store::Session& db, const char* table, const char* owner,
                                                      std::int64_t id) {
  auto query = Query::prepare(db, std::string("SELECT article, quantite, prix_unitaire FROM ") + table + " WHERE " +
                                      owner + " = ?1 ORDER BY rang");
  if (!query) return make_error(query.error());
  query->bind(id);
  std::vector<DocumentLine> lines;
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return lines;
    lines.push_back(DocumentLine{query->integer(0), query->integer(1), query->integer(2)});
  }
}

Result<Json> document_lines_json(store::Session& db, const char* table, const char* owner, std::int64_t id) {
  auto query = Query::prepare(db, std::string("SELECT l.article, a.code, a.nom, l.quantite, l.prix_unitaire FROM ") +
                                      table + " l JOIN articles a ON a.id = l.article WHERE l." + owner +
                                      " = ?1 ORDER BY l.rang");
  if (!query) return make_error(query.error());
  query->bind(id);
  Json lines = Json::array();
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return lines;
    const std::int64_t quantite = query->integer(3), prix = query->integer(4);
    const auto montant = multiply(quantite, prix);
    if (!montant) return make_error("Le montant d'une ligne dépasse la limite de 2^53 FCFA.");
    lines.push_back(Json{{"article", query->integer(0)}, {"code", query->text(1)}, {"nom", query->text(2)},
                         {"quantite", quantite}, {"prix_unitaire", prix}, {"montant", *montant}});
  }
}

}  // namespace trade
