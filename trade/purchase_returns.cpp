#include "trade/purchase_returns.h"

#include "trade/args.h"
#include "trade/locks.h"
#include "trade/document_lines.h"
#include "trade/posting.h"
#include "trade/query.h"
#include "trade/stock.h"
#include "trade/vouchers.h"

namespace trade {

namespace {

// A line of the purchase with what is left of it to return.
struct LineLeft {
  DocumentLine line;
  std::int64_t left = 0;
};

Result<std::vector<LineLeft>> lines_left(store::Session& db, std::int64_t achat) {
  auto lines = load_document_lines(db, "achat_lignes", "achat", achat);
  if (!lines) return make_error(lines.error());
  auto returned = returned_per_line(db, achat, lines->size());
  if (!returned) return make_error(returned.error());
  std::vector<LineLeft> left;
  for (std::size_t i = 0; i < lines->size(); ++i) left.push_back({(*lines)[i], (*lines)[i].quantite - (*returned)[i]});
  return left;
}

// Adds `wanted` units of `article` to `take`, line by line in the purchase's
// order, within what is left of each line.
void allocate(const std::vector<LineLeft>& lines, std::vector<std::int64_t>& take, std::int64_t article,
              std::int64_t wanted) {
  for (std::size_t j = 0; j < lines.size() && wanted > 0; ++j) {
    if (lines[j].line.article != article) continue;
    const std::int64_t n = std::min(wanted, lines[j].left - take[j]);
    take[j] += n;
    wanted -= n;
  }
}

// One asked line {article, quantite} added to `take`.
Result<void> take_asked(store::Session& db, const std::vector<LineLeft>& lines, std::vector<std::int64_t>& take,
                        const Json& asked, const std::string& where, const std::string& reference) {
  if (!asked.is_object()) return make_error(where + "une ligne de retour s'écrit {article, quantite}.");
  auto ref = args::member(asked, "article", where + "l'article");
  if (!ref) return make_error(ref.error());
  auto article = find_article(db, **ref);
  if (!article) return make_error(where + article.error());
  auto field = args::member(asked, "quantite", where + "la quantité");
  if (!field) return make_error(field.error());
  auto quantite = args::integer(**field, where + "la quantité");
  if (!quantite || *quantite <= 0) return make_error(where + "la quantité doit être un entier positif.");
  bool in_purchase = false;
  std::int64_t available = 0;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (lines[j].line.article != article->id) continue;
    in_purchase = true;
    available += lines[j].left - take[j];
  }
  if (!in_purchase) {
    return make_error(where + "l'article " + article->label() + " ne figure pas dans l'achat " + reference + ".");
  }
  if (*quantite > available) {
    return make_error(where + "il ne reste que " + std::to_string(available) + " unité(s) de " + article->label() +
                      " à retourner sur l'achat " + reference + ", " + std::to_string(*quantite) + " demandée(s).");
  }
  allocate(lines, take, article->id, *quantite);
  return {};
}

// The units to take back from each line, in the purchase's order.
Result<std::vector<std::int64_t>> units_to_return(store::Session& db, const std::vector<LineLeft>& lines, const Json* asked,
                                                  const std::string& reference) {
  std::vector<std::int64_t> take(lines.size(), 0);
  if (!asked) {
    for (std::size_t j = 0; j < lines.size(); ++j) take[j] = lines[j].left;
  } else {
    if (!asked->is_array() || asked->empty()) return make_error("Indiquez au moins une ligne à retourner.");
    for (std::size_t i = 0; i < asked->size(); ++i) {
      const std::string where = "Ligne " + std::to_string(i + 1) + " : ";
      if (auto ok = take_asked(db, lines, take, (*asked)[i], where, reference); !ok) return make_error(ok.error());
    }
  }
  for (std::int64_t n : take) {
    if (n > 0) return take;
  }
  return make_error("Il ne reste rien à retourner sur l'achat " + reference + ".");
}

// Σ excluding tax and Σ TVA of the returns already recorded.
Result<DocumentTotals> returned_so_far(store::Session& db, std::int64_t achat) {
  auto query = Query::prepare(db, "SELECT coalesce(sum(total_ht), 0), coalesce(sum(total_tva), 0) "
                                  "FROM retours_achats WHERE achat = ?1");
  if (!query) return make_error(query.error());
  query->bind(achat);
  if (auto row = query->step(); !row) return make_error(row.error());
  return DocumentTotals{query->integer(0), query->integer(1), query->integer(0) + query->integer(1)};
}

// This return's totals: its lines' sum, and the TVA of the running total
// less the TVA already given back.
Result<DocumentTotals> return_totals(store::Session& db, const ReturnedPurchase& purchase, const std::vector<LineLeft>& lines,
                                     const std::vector<std::int64_t>& take) {
  Francs ht = 0;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const auto montant = multiply(take[j], lines[j].line.prix_unitaire);
    const auto sum = montant ? add(ht, *montant) : std::nullopt;
    if (!sum) return make_error("Le montant du retour dépasse la limite de 2^53 FCFA.");
    ht = *sum;
  }
  auto before = returned_so_far(db, purchase.id);
  if (!before) return make_error(before.error());
  const auto running_tva = tva_of(before->hors_taxe + ht, purchase.taux);
  if (!running_tva) return make_error("Le montant du retour dépasse la limite de 2^53 FCFA.");
  const Francs tva = *running_tva - before->tva;
  return DocumentTotals{ht, tva, ht + tva};
}

Result<std::int64_t> store_return(store::Session& db, std::int64_t achat, const std::string& date, const DocumentTotals& t,
                                  std::int64_t piece, const std::vector<std::int64_t>& take) {
  auto row = Query::prepare(db, "INSERT INTO retours_achats (achat, date, total_ht, total_tva, total_ttc, piece) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6) RETURNING id");
  if (!row) return make_error(row.error());
  row->bind(achat).bind(date).bind(t.hors_taxe).bind(t.tva).bind(t.toutes_taxes);
  row->bind(piece == 0 ? std::optional<std::int64_t>() : piece);
  auto inserted = row->inserted_id();
  if (!inserted) return make_error(inserted.error());
  const std::int64_t id = *inserted;
  auto line = Query::prepare(db, "INSERT INTO retour_lignes (retour, rang, quantite) VALUES (?1, ?2, ?3)");
  if (!line) return make_error(line.error());
  for (std::size_t j = 0; j < take.size(); ++j) {
    if (take[j] == 0) continue;
    line->reset();
    line->bind(id).bind(static_cast<std::int64_t>(j + 1)).bind(take[j]);
    if (auto done = line->run(); !done) return make_error(done.error());
  }
  return id;
}

}  // namespace

Result<RecordedReturn> record_return(store::Session& db, const ReturnedPurchase& purchase, const std::string& date,
                                     const Json* lignes) {
  auto lines = lines_left(db, purchase.id);
  if (!lines) return make_error(lines.error());
  auto take = units_to_return(db, *lines, lignes, purchase.reference);
  if (!take) return make_error(take.error());
  auto totals = return_totals(db, purchase, *lines, *take);
  if (!totals) return make_error(totals.error());
  const MovementOrigin origin{date, "Retour fournisseur", "achat", purchase.id, purchase.reference};
  std::vector<std::int64_t> moved;
  for (std::size_t j = 0; j < lines->size(); ++j) {
    if ((*take)[j] > 0) moved.push_back((*lines)[j].line.article);
  }
  if (auto locked = lock_articles(db, moved); !locked) return make_error(locked.error());
  bool complet = true;
  for (std::size_t j = 0; j < lines->size(); ++j) {
    if ((*take)[j] < (*lines)[j].left) complet = false;
    if ((*take)[j] == 0) continue;
    const DocumentLine& line = (*lines)[j].line;
    auto sent = return_stock(db, line.article, (*take)[j], line.prix_unitaire, origin);
    if (!sent) return make_error(sent.error());
  }
  const DocumentRef ref{date, purchase.reference, purchase.fournisseur};
  auto posted = post_voucher(db, return_voucher(ref, *totals, purchase.compte));
  if (!posted) return make_error(posted.error());
  auto id = store_return(db, purchase.id, date, *totals, posted->id, *take);
  if (!id) return make_error(id.error());
  return RecordedReturn{*id, posted->numero, *totals, complet};
}

Result<std::vector<std::int64_t>> returned_per_line(store::Session& db, std::int64_t achat, std::size_t count) {
  auto query = Query::prepare(db, "SELECT l.rang, sum(l.quantite) FROM retour_lignes l JOIN retours_achats r "
                                  "ON r.id = l.retour WHERE r.achat = ?1 GROUP BY l.rang");
  if (!query) return make_error(query.error());
  query->bind(achat);
  std::vector<std::int64_t> returned(count, 0);
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return returned;
    const std::int64_t rang = query->integer(0);
    if (rang >= 1 && static_cast<std::size_t>(rang) <= count) returned[static_cast<std::size_t>(rang - 1)] = query->integer(1);
  }
}

Result<Json> returns_json(store::Session& db, std::int64_t achat) {
  auto query = Query::prepare(db, "SELECT r.id, r.date, r.total_ht, r.total_tva, r.total_ttc, p.numero "
                                  "FROM retours_achats r LEFT JOIN pieces p ON p.id = r.piece "
                                  "WHERE r.achat = ?1 ORDER BY r.id");
  if (!query) return make_error(query.error());
  query->bind(achat);
  Json list = Json::array();
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return list;
    list.push_back(Json{{"id", query->integer(0)}, {"date", query->text(1)}, {"total_ht", query->integer(2)},
                        {"total_tva", query->integer(3)}, {"total_ttc", query->integer(4)},
                        {"numero", query->is_null(5) ? Json(nullptr) : Json(query->text(5))}});
  }
}

}  // namespace trade
