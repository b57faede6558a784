/*
 * Turns the page's lines into checked DocumentLine values and stores them under a document with
 * rang 1, 2, … in the order sent. It reads them back either as DocumentLine values or as JSON
 * carrying each article's code, name and line amount. The table and owner column names are pasted
 * into the SQL text, while the document id is bound as ?1. Both readers sort by rang, so lines
 * come back in the order they were sent.
 */
#include "trade/document_lines.h"

#include <string>

#include "core/arguments.h"
#include "store/query.h"
#include "trade/stock.h"

namespace trade {

namespace args = core::args;

namespace {

// Checks one line in a fixed order (article, then quantity, then price) and stops at the first
// fault; every refusal starts with the one-based position, so element 0 is reported as "Ligne 1 :
// ".
Result<DocumentLine> read_line(store::Session& db, const Json& line, std::size_t index) {
  const std::string where = "Ligne " + std::to_string(index + 1) + " : ";
  auto ref = args::member(line, "article", where + "l'article");
  if (!ref) return ref.failure();
  auto article = find_article(db, **ref);
  // The lookup's sentence gets the line prefix but keeps its failure kind.
  if (!article) return make_error(where + article.error(), article.failure().kind);
  auto quantite_field = args::member(line, "quantite", where + "la quantité");
  if (!quantite_field) return quantite_field.failure();
  auto quantite = args::integer(**quantite_field, where + "la quantité");
  // A non-integer and a zero or negative quantity both get this one sentence.
  if (!quantite || *quantite <= 0) return make_error(where + "la quantité doit être un entier positif.");
  auto prix_field = args::member(line, "prix_unitaire", where + "le prix unitaire");
  if (!prix_field) return prix_field.failure();
  auto prix = args::amount(**prix_field, where + "le prix unitaire");
  if (!prix) return prix.failure();
  return DocumentLine{article->id, *quantite, *prix};
}

}  // namespace

Result<std::vector<DocumentLine>> read_document_lines(store::Session& db, const Json& lines) {
  // Anything other than a non-empty array is refused before any article is looked up.
  if (!lines.is_array() || lines.empty()) return make_error("Le document doit avoir au moins une ligne.");
  std::vector<DocumentLine> read;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto line = read_line(db, lines[i], i);
    // The first bad line ends the read; no partial list is returned.
    if (!line) return line.failure();
    read.push_back(*line);
  }
  return read;
}

Result<void> store_document_lines(store::Session& db, const char* table, const char* owner, std::int64_t id,
                                  const std::vector<DocumentLine>& lines) {
  store::Query insert(db, std::string("INSERT INTO ") + table + " (" + owner +
                              ", rang, article, quantite, prix_unitaire) VALUES (?1, ?2, ?3, ?4, ?5)");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // One prepared statement serves every line; it is reset before each new set of values.
    insert.reset();
    insert.bind(id).bind(static_cast<std::int64_t>(i + 1)).bind(lines[i].article).bind(lines[i].quantite);
    insert.bind(lines[i].prix_unitaire);
    // A failure leaves the rows already inserted to the caller's transaction.
    if (auto done = insert.run(); !done) return done.failure();
  }
  return {};
}

Result<std::vector<DocumentLine>> load_document_lines(store::Session& db, const char* table, const char* owner,
                                                      std::int64_t id) {
  std::vector<DocumentLine> lines;
  // Ordered by rang, so index j of the result is the line stored with rang j + 1.
  auto walked = store::for_each_row(
      db, std::string("SELECT article, quantite, prix_unitaire FROM ") + table + " WHERE " + owner + " = ?1 ORDER BY rang",
      {id}, [&](store::Query& row) -> Result<void> {
        auto prix = row.amount(2);
        if (!prix) return prix.failure();
        lines.push_back(DocumentLine{row.integer(0), row.integer(1), *prix});
        return {};
      });
  if (!walked) return walked.failure();
  return lines;
}

Result<Json> document_lines_json(store::Session& db, const char* table, const char* owner, std::int64_t id) {
  Json lines = Json::array();
  auto walked = store::for_each_row(
      db,
      std::string("SELECT l.article, a.code, a.nom, l.quantite, l.prix_unitaire FROM ") + table +
          " l JOIN articles a ON a.id = l.article WHERE l." + owner + " = ?1 ORDER BY l.rang",
      {id}, [&](store::Query& row) -> Result<void> {
        const std::int64_t quantite = row.integer(3);
        auto prix = row.amount(4);
        if (!prix) return prix.failure();
        // The amount is recomputed as price × quantity under the 2^53 limit, e.g. 3 units at 1500
        // give 4500.
        auto montant = within_limit(prix->times(quantite), "Le montant d'une ligne");
        if (!montant) return montant.failure();
        lines.push_back(Json{{"article", row.integer(0)}, {"code", row.text(1)}, {"nom", row.text(2)},
                             {"quantite", quantite}, {"prix_unitaire", prix->francs()}, {"montant", montant->francs()}});
        return {};
      });
  if (!walked) return walked.failure();
  return lines;
}

}  // namespace trade
