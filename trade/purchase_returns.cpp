/*
 * Records goods sent back to a purchase's supplier. It loads the purchase's lines and subtracts
 * what earlier returns took from each, matched by rang. It then settles how many units to take
 * from each line: everything left, or the asked quantities spread over that article's lines in
 * order. Next it computes the totals, moves the stock back at each line's purchase price, posts
 * the return voucher and stores the return with one row per line touched. returned_per_line and
 * returns_json read the recorded returns back per line and per return.
 */
#include "trade/purchase_returns.h"

#include "core/arguments.h"
#include "store/query.h"
#include "trade/document_lines.h"
#include "trade/locks.h"
#include "trade/posting.h"
#include "trade/stock.h"
#include "trade/vouchers.h"

namespace trade {

namespace args = core::args;

namespace {

// A line of the purchase with what is left of it to return.
struct LineLeft {
  DocumentLine line;
  // Units bought on the line less the units already returned from it.
  std::int64_t left = 0;
};

// Index j of both vectors is the line with rang j + 1, since the lines are loaded in rang order.
Result<std::vector<LineLeft>> lines_left(store::Session& db, std::int64_t achat) {
  auto lines = load_document_lines(db, "achat_lignes", "achat", achat);
  if (!lines) return lines.failure();
  auto returned = returned_per_line(db, achat, lines->size());
  if (!returned) return returned.failure();
  std::vector<LineLeft> left;
  for (std::size_t i = 0; i < lines->size(); ++i) left.push_back({(*lines)[i], (*lines)[i].quantite - (*returned)[i]});
  return left;
}

// Adds `wanted` units of `article` to `take`, line by line in the purchase's
// order, within what is left of each line.
void allocate(const std::vector<LineLeft>& lines, std::vector<std::int64_t>& take, std::int64_t article,
              std::int64_t wanted) {
  // Lines [A left 2, B left 3, A left 5] with take all 0 and 4 of A wanted give take [2, 0, 2];
  // take_asked has already checked that enough is left.
  for (std::size_t j = 0; j < lines.size() && wanted > 0; ++j) {
    if (lines[j].line.article != article) continue;
    // What earlier asked lines already took from a line is not offered again.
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
  if (!ref) return ref.failure();
  auto article = find_article(db, **ref);
  if (!article) return make_error(where + article.error(), article.failure().kind);
  auto field = args::member(asked, "quantite", where + "la quantité");
  if (!field) return field.failure();
  auto quantite = args::integer(**field, where + "la quantité");
  if (!quantite || *quantite <= 0) return make_error(where + "la quantité doit être un entier positif.");
  bool in_purchase = false;
  std::int64_t available = 0;
  // Sums what is left on every line of the article, less what earlier asked lines took, so two
  // asks for one article cannot together exceed the purchase.
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (lines[j].line.article != article->id) continue;
    in_purchase = true;
    available += lines[j].left - take[j];
  }
  // An article absent from the purchase gets its own sentence, apart from one with nothing left.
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
    // No list asked means all that is left on every line.
    for (std::size_t j = 0; j < lines.size(); ++j) take[j] = lines[j].left;
  } else {
    // An empty list is refused rather than read as everything.
    if (!asked->is_array() || asked->empty()) return make_error("Indiquez au moins une ligne à retourner.");
    for (std::size_t i = 0; i < asked->size(); ++i) {
      const std::string where = "Ligne " + std::to_string(i + 1) + " : ";
      if (auto ok = take_asked(db, lines, take, (*asked)[i], where, reference); !ok) return ok.failure();
    }
  }
  // A return moving no unit at all, e.g. on a purchase already fully returned, is refused.
  for (std::int64_t n : take) {
    if (n > 0) return take;
  }
  return make_error("Il ne reste rien à retourner sur l'achat " + reference + ".");
}

// Σ excluding tax and Σ TVA of the returns already recorded.
Result<DocumentTotals> returned_so_far(store::Session& db, std::int64_t achat) {
  // coalesce gives 0 and 0 when the purchase has no return yet.
  store::Query query(db, "SELECT coalesce(sum(total_ht), 0), coalesce(sum(total_tva), 0) "
                         "FROM retours_achats WHERE achat = ?1");
  query.bind(achat);
  if (auto row = query.next(); !row) return row.failure();
  auto ht = query.amount(0);
  if (!ht) return ht.failure();
  auto tva = query.amount(1);
  if (!tva) return tva.failure();
  auto ttc = within_limit(ht->plus(*tva), "Le montant du retour");
  if (!ttc) return ttc.failure();
  return DocumentTotals{*ht, *tva, *ttc};
}

// This return's totals: its lines' sum, and the TVA of the running total
// less the TVA already given back.
Result<DocumentTotals> return_totals(store::Session& db, const ReturnedPurchase& purchase, const std::vector<LineLeft>& lines,
                                     const std::vector<std::int64_t>& take) {
  // The TVA is taken on all returns so far plus this one, less the TVA already given back. The
  // returns' TVA thus adds up to one rounding of their summed amounts rather than a sum of
  // separate roundings.
  constexpr const char* kAmount = "Le montant du retour";
  Fcfa ht;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const auto montant = lines[j].line.prix_unitaire.times(take[j]);
    // An overflowing product arrives empty and is refused with the same sentence as an overflowing
    // sum.
    auto sum = within_limit(montant ? ht.plus(*montant) : std::nullopt, kAmount);
    if (!sum) return sum.failure();
    ht = *sum;
  }
  auto before = returned_so_far(db, purchase.id);
  if (!before) return before.failure();
  const auto running_ht = before->hors_taxe.plus(ht);
  auto running_tva = within_limit(running_ht ? tva_of(*running_ht, purchase.taux) : std::nullopt, kAmount);
  if (!running_tva) return running_tva.failure();
  auto tva = within_limit(running_tva->minus(before->tva), kAmount);
  if (!tva) return tva.failure();
  auto ttc = within_limit(ht.plus(*tva), kAmount);
  if (!ttc) return ttc.failure();
  return DocumentTotals{ht, *tva, *ttc};
}

Result<std::int64_t> store_return(store::Session& db, std::int64_t achat, const std::string& date, const DocumentTotals& t,
                                  std::int64_t piece, const std::vector<std::int64_t>& take) {
  store::Query row(db, "INSERT INTO retours_achats (achat, date, total_ht, total_tva, total_ttc, piece) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6) RETURNING id");
  row.bind(achat).bind(date).bind(t.hors_taxe).bind(t.tva).bind(t.toutes_taxes);
  // Piece 0 means nothing was posted for a return worth nothing; the column then gets NULL.
  row.bind(piece == 0 ? std::optional<std::int64_t>() : piece);
  auto inserted = row.inserted_id();
  if (!inserted) return inserted.failure();
  const std::int64_t id = *inserted;
  store::Query line(db, "INSERT INTO retour_lignes (retour, rang, quantite) VALUES (?1, ?2, ?3)");
  for (std::size_t j = 0; j < take.size(); ++j) {
    // Only lines giving back units get a row, under the purchase line's rang, which
    // returned_per_line groups by.
    if (take[j] == 0) continue;
    line.reset();
    line.bind(id).bind(static_cast<std::int64_t>(j + 1)).bind(take[j]);
    if (auto done = line.run(); !done) return done.failure();
  }
  return id;
}

}  // namespace

Result<RecordedReturn> record_return(store::Session& db, const ReturnedPurchase& purchase, const std::string& date,
                                     const Json* lignes) {
  auto lines = lines_left(db, purchase.id);
  if (!lines) return lines.failure();
  auto take = units_to_return(db, *lines, lignes, purchase.reference);
  if (!take) return take.failure();
  auto totals = return_totals(db, purchase, *lines, *take);
  if (!totals) return totals.failure();
  const MovementOrigin origin{date, "Retour fournisseur", "achat", purchase.id, purchase.reference};
  std::vector<std::int64_t> moved;
  for (std::size_t j = 0; j < lines->size(); ++j) {
    // Only articles actually moved are locked, by increasing id through lock_articles, before any
    // stock changes.
    if ((*take)[j] > 0) moved.push_back((*lines)[j].line.article);
  }
  if (auto locked = lock_articles(db, moved); !locked) return locked.failure();
  bool complet = true;
  for (std::size_t j = 0; j < lines->size(); ++j) {
    // complet stays true only when every line gives back all that was left on it, so the purchase
    // is fully returned after this one.
    if ((*take)[j] < (*lines)[j].left) complet = false;
    if ((*take)[j] == 0) continue;
    const DocumentLine& line = (*lines)[j].line;
    // Sent back at the line's purchase price, not at the article's CMUP.
    auto sent = return_stock(db, line.article, (*take)[j], line.prix_unitaire, origin);
    if (!sent) return sent.failure();
  }
  const DocumentRef ref{date, purchase.reference, purchase.fournisseur};
  auto posted = post_voucher(db, return_voucher(ref, *totals, purchase.compte));
  if (!posted) return posted.failure();
  // Stored after posting so the row can refer to the voucher.
  auto id = store_return(db, purchase.id, date, *totals, posted->id, *take);
  if (!id) return id.failure();
  return RecordedReturn{*id, posted->numero, *totals, complet};
}

Result<std::vector<std::int64_t>> returned_per_line(store::Session& db, std::int64_t achat, std::size_t count) {
  std::vector<std::int64_t> returned(count, 0);
  auto walked = store::for_each_row(db,
                                    "SELECT l.rang, sum(l.quantite) FROM retour_lignes l JOIN retours_achats r "
                                    "ON r.id = l.retour WHERE r.achat = ?1 GROUP BY l.rang",
                                    {achat}, [&](store::Query& row) -> Result<void> {
                                      const std::int64_t rang = row.integer(0);
                                      // Ranks outside 1..count are ignored; each rank sums its
                                      // units over every return of the purchase.
                                      if (rang >= 1 && static_cast<std::size_t>(rang) <= count) {
                                        returned[static_cast<std::size_t>(rang - 1)] = row.integer(1);
                                      }
                                      return {};
                                    });
  if (!walked) return walked.failure();
  return returned;
}

Result<Json> returns_json(store::Session& db, std::int64_t achat) {
  Json list = Json::array();
  auto walked = store::for_each_row(
      db,
      "SELECT r.id, r.date, r.total_ht, r.total_tva, r.total_ttc, p.numero "
      "FROM retours_achats r LEFT JOIN pieces p ON p.id = r.piece WHERE r.achat = ?1 ORDER BY r.id",
      {achat}, [&](store::Query& row) -> Result<void> {
        Json retour{{"id", row.integer(0)}, {"date", row.text(1)}};
        for (const auto& [column, key] : {std::pair{2, "total_ht"}, std::pair{3, "total_tva"}, std::pair{4, "total_ttc"}}) {
          auto amount = row.amount(column);
          if (!amount) return amount.failure();
          retour[key] = amount->francs();
        }
        // The LEFT JOIN keeps returns without a voucher; their number is null.
        retour["numero"] = row.is_null(5) ? Json(nullptr) : Json(row.text(5));
        list.push_back(std::move(retour));
        return {};
      });
  if (!walked) return walked.failure();
  return list;
}

}  // namespace trade
