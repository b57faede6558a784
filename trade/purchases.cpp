#include "trade/purchases.h"

#include <algorithm>

#include "ledger/rules.h"
#include "core/money_text.h"
#include "trade/args.h"
#include "trade/locks.h"
#include "trade/document_lines.h"
#include "trade/engine_sql.h"
#include "trade/posting.h"
#include "trade/purchase_returns.h"
#include "trade/query.h"
#include "trade/settlements.h"
#include "trade/stock.h"
#include "trade/tiers.h"

namespace trade {

namespace {

constexpr const char* kPurchaseSql =
    "SELECT a.id, a.date, a.fournisseur, a.reference, a.statut, d.description, d.taux_tva, d.total_ht, "
    "d.total_tva, d.total_ttc, t.compte, (SELECT numero FROM pieces WHERE id = d.piece_reception), "
    "(SELECT coalesce(sum(montant), 0) FROM reglements r WHERE r.achat = a.id), "
    "(SELECT coalesce(sum(total_ttc), 0) FROM retours_achats r WHERE r.achat = a.id) "
    "FROM achats a JOIN achats_details d ON d.achat = a.id JOIN tiers t ON t.id = d.tiers ";

struct Purchase {
  std::int64_t id = 0;
  std::string date, fournisseur, reference, statut, compte;
  TauxTva taux;
  DocumentTotals totals;
  Francs regle = 0;
  Francs retourne = 0;  // the TTC of the returns to the supplier
  Json json;

  // What is still owed to the supplier, and what he owes back once returns
  // and payments exceed the purchase (his account then has a debit balance).
  Francs reste() const { return std::max<Francs>(0, totals.toutes_taxes - retourne - regle); }
  Francs avoir() const { return std::max<Francs>(0, regle + retourne - totals.toutes_taxes); }
};

Purchase read_purchase(const Query& q) {
  Purchase p;
  p.id = q.integer(0);
  p.date = q.text(1);
  p.fournisseur = q.text(2);
  p.reference = q.text(3);
  p.statut = q.text(4);
  p.totals = {q.integer(7), q.integer(8), q.integer(9)};
  p.compte = q.text(10);
  p.regle = q.integer(12);
  p.retourne = q.integer(13);
  p.taux = TauxTva{static_cast<std::int32_t>(q.integer(6))};
  p.json = Json{{"id", p.id}, {"date", p.date}, {"fournisseur", p.fournisseur}, {"reference", p.reference},
                {"montant", p.totals.toutes_taxes}, {"statut", p.statut}, {"description", q.text(5)},
                {"taux_tva", q.integer(6) / 100.0}, {"total_ht", p.totals.hors_taxe}, {"total_tva", p.totals.tva},
                {"total_ttc", p.totals.toutes_taxes}, {"regle", p.regle},
                {"retourne", p.retourne}, {"reste", p.reste()}, {"avoir_fournisseur", p.avoir()}, {"compte_fournisseur", p.compte},
                {"piece_reception", q.is_null(11) ? Json(nullptr) : Json(q.text(11))}};
  return p;
}

// The purchase with its lines (each with the units returned), payments and
// returns.
Result<Json> complete(store::Session& db, Purchase purchase) {
  auto lines = document_lines_json(db, "achat_lignes", "achat", purchase.id);
  if (!lines) return make_error(lines.error());
  auto returned = returned_per_line(db, purchase.id, lines->size());
  if (!returned) return make_error(returned.error());
  for (std::size_t i = 0; i < lines->size(); ++i) (*lines)[i]["retourne"] = (*returned)[i];
  auto paid = settlements_json(db, SettledKind::achat, purchase.id);
  if (!paid) return make_error(paid.error());
  auto returns = returns_json(db, purchase.id);
  if (!returns) return make_error(returns.error());
  purchase.json["lignes"] = std::move(*lines);
  purchase.json["reglements"] = std::move(*paid);
  purchase.json["retours"] = std::move(*returns);
  return std::move(purchase.json);
}

Result<Purchase> load_purchase(store::Session& db, std::int64_t id) {
  auto query = Query::prepare(db, std::string(kPurchaseSql) + "WHERE a.id = ?1");
  if (!query) return make_error(query.error());
  query->bind(id);
  auto row = query->step();
  if (!row) return make_error(row.error());
  if (!*row) return make_error("Achat détaillé introuvable : " + std::to_string(id) + ".");
  return read_purchase(*query);
}

// The purchase read under its row's lock (trade/engine_sql.h).
Result<Purchase> load_locked_purchase(store::Session& db, std::int64_t id) {
  if (auto locked = lock_row(db, engine_sql(db).lock_purchase, id); !locked) return make_error(locked.error());
  return load_purchase(db, id);
}

Result<Json> answer(store::Session& db, std::int64_t id, const std::optional<std::string>& numero) {
  auto purchase = load_purchase(db, id);
  if (!purchase) return make_error(purchase.error());
  auto json = complete(db, std::move(*purchase));
  if (!json) return make_error(json.error());
  return Json{{"achat", std::move(*json)}, {"numero", numero ? Json(*numero) : Json(nullptr)}};
}

Result<void> require_state(const Purchase& purchase, const char* state, const std::string& action) {
  if (purchase.statut == state) return {};
  return make_error("L'achat " + purchase.reference + " est « " + purchase.statut + " » : seul un achat « " + state +
                    " » peut être " + action + ".");
}

Result<void> set_state(store::Session& db, std::int64_t id, const char* state) {
  auto update = Query::prepare(db, "UPDATE achats SET statut = ?1 WHERE id = ?2");
  if (!update) return make_error(update.error());
  update->bind(state).bind(id);
  return update->run();
}

Result<bool> reference_taken(store::Session& db, const std::string& reference) {
  auto query = Query::prepare(db, "SELECT 1 FROM achats WHERE reference = ?1");
  if (!query) return make_error(query.error());
  query->bind(reference);
  return query->step();
}

struct PurchaseHeader {
  std::string date, fournisseur, reference, description;
  TauxTva taux = kTauxNormal;
};

Result<PurchaseHeader> read_header(const Json& achat) {
  PurchaseHeader header;
  auto date = args::member(achat, "date", "la date");
  if (!date) return make_error(date.error());
  auto date_text = args::date(**date, "La date");
  if (!date_text) return make_error(date_text.error());
  header.date = *date_text;
  auto fournisseur = args::member(achat, "fournisseur", "le fournisseur");
  if (!fournisseur) return make_error(fournisseur.error());
  auto name = args::text(**fournisseur, "Le fournisseur");
  if (!name) return make_error(name.error());
  header.fournisseur = *name;
  auto reference = args::member(achat, "reference", "la référence");
  if (!reference) return make_error(reference.error());
  auto ref_text = args::text(**reference, "La référence");
  if (!ref_text) return make_error(ref_text.error());
  header.reference = *ref_text;
  if (const Json* description = args::optional(achat, "description"); description && description->is_string()) {
    header.description = description->get<std::string>();
  }
  if (const Json* taux = args::optional(achat, "taux_tva")) {
    auto read = read_taux(*taux);
    if (!read) return make_error(read.error());
    header.taux = *read;
  }
  return header;
}

Result<std::int64_t> insert_purchase(store::Session& db, const PurchaseHeader& h, const Tiers& tiers, const DocumentTotals& t) {
  auto row = Query::prepare(db, "INSERT INTO achats (date, fournisseur, reference, montant, statut) "
                                "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id");
  if (!row) return make_error(row.error());
  row->bind(h.date).bind(h.fournisseur).bind(h.reference).bind(t.toutes_taxes).bind(kEnAttente);
  auto id = row->inserted_id();
  if (!id) return make_error(id.error());
  auto details = Query::prepare(db, "INSERT INTO achats_details (achat, tiers, description, taux_tva, total_ht, "
                                    "total_tva, total_ttc) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  if (!details) return make_error(details.error());
  details->bind(*id).bind(tiers.id).bind(h.description).bind(std::int64_t{h.taux.centiemes});
  details->bind(t.hors_taxe).bind(t.tva).bind(t.toutes_taxes);
  if (auto done = details->run(); !done) return make_error(done.error());
  return *id;
}

std::string supplier_credit_notice(Francs avoir, const std::string& compte) {
  return "Achat déjà réglé : le fournisseur vous doit un avoir de " + core::group_thousands(avoir, " ") + " FCFA (compte " + compte +
         " au débit), à déduire d'un prochain règlement ou à vous faire rembourser.";
}

}  // namespace

Result<Json> add_purchase(store::Session& db, const Json& achat) {
  auto header = read_header(achat);
  if (!header) return make_error(header.error());
  if (auto open = ledger::check_operation_date(db, header->date); !open) return make_error(open.error());
  if (const auto lock = engine_sql(db).lock_purchase_reference; !lock.empty()) {
    if (auto locked = db.exec(lock, {std::string_view(header->reference)}); !locked) return make_error(locked.error());
  }
  auto taken = reference_taken(db, header->reference);
  if (!taken) return make_error(taken.error());
  if (*taken) return make_error("La référence d'achat " + header->reference + " existe déjà.");
  auto lines_field = args::member(achat, "lignes", "les lignes");
  if (!lines_field) return make_error(lines_field.error());
  auto lines = read_document_lines(db, **lines_field);
  if (!lines) return make_error(lines.error());
  auto totals = document_totals(*lines, header->taux);
  if (!totals) return make_error(totals.error());
  auto tiers = tiers_named(db, Genre::fournisseur, header->fournisseur);
  if (!tiers) return make_error(tiers.error());
  auto inserted = insert_purchase(db, *header, *tiers, *totals);
  if (!inserted) return make_error(inserted.error());
  const std::int64_t id = *inserted;
  if (auto stored = store_document_lines(db, "achat_lignes", "achat", id, *lines); !stored) {
    return make_error(stored.error());
  }
  return answer(db, id, std::nullopt);
}

Result<Json> receive_purchase(store::Session& db, std::int64_t id) {
  auto purchase = load_locked_purchase(db, id);
  if (!purchase) return make_error(purchase.error());
  if (auto ok = require_state(*purchase, kEnAttente, "reçu"); !ok) return make_error(ok.error());
  if (auto open = ledger::check_operation_date(db, purchase->date); !open) return make_error(open.error());
  auto lines = load_document_lines(db, "achat_lignes", "achat", id);
  if (!lines) return make_error(lines.error());
  std::vector<std::int64_t> articles;
  for (const DocumentLine& line : *lines) articles.push_back(line.article);
  if (auto locked = lock_articles(db, articles); !locked) return make_error(locked.error());
  const MovementOrigin origin{purchase->date, "Achat", "achat", id, purchase->reference};
  auto entries = StockEntries::prepare(db);
  if (!entries) return make_error(entries.error());
  for (const DocumentLine& line : *lines) {
    auto entered = entries->enter(line.article, line.quantite, line.prix_unitaire, origin);
    if (!entered) return make_error(entered.error());
  }
  const DocumentRef ref{purchase->date, purchase->reference, purchase->fournisseur};
  auto posted = post_voucher(db, purchase_voucher(ref, purchase->totals, purchase->compte));
  if (!posted) return make_error(posted.error());
  auto link = Query::prepare(db, "UPDATE achats_details SET piece_reception = ?1 WHERE achat = ?2");
  if (!link) return make_error(link.error());
  link->bind(posted->id).bind(id);
  if (auto done = link->run(); !done) return make_error(done.error());
  if (auto done = set_state(db, id, kRecu); !done) return make_error(done.error());
  return answer(db, id, posted->numero);
}

Result<Json> pay_purchase(store::Session& db, std::int64_t id, Moyen moyen, const std::string& date, const Json* montant) {
  auto purchase = load_locked_purchase(db, id);
  if (!purchase) return make_error(purchase.error());
  if (auto ok = require_state(*purchase, kRecu, "payé"); !ok) return make_error(ok.error());
  if (auto open = ledger::check_operation_date(db, date); !open) return make_error(open.error());
  const Francs remaining = purchase->reste();
  auto amount = amount_to_settle(montant, remaining);
  if (!amount) return make_error(amount.error());
  const DocumentRef ref{date, purchase->reference, purchase->fournisseur};
  auto posted = post_voucher(db, payment_voucher(ref, *amount, moyen, purchase->compte));
  if (!posted) return make_error(posted.error());
  if (auto done = store_settlement(db, SettledKind::achat, id, date, moyen, *amount, posted->id); !done) {
    return make_error(done.error());
  }
  if (*amount == remaining) {
    if (auto done = set_state(db, id, kPaye); !done) return make_error(done.error());
  }
  return answer(db, id, posted->numero);
}

Result<Json> cancel_purchase(store::Session& db, std::int64_t id) {
  auto purchase = load_locked_purchase(db, id);
  if (!purchase) return make_error(purchase.error());
  if (auto ok = require_state(*purchase, kEnAttente, "annulé"); !ok) return make_error(ok.error());
  if (auto done = set_state(db, id, kAnnule); !done) return make_error(done.error());
  return answer(db, id, std::nullopt);
}

Result<Json> return_purchase(store::Session& db, std::int64_t id, const std::string& date, const Json* lignes) {
  auto purchase = load_locked_purchase(db, id);
  if (!purchase) return make_error(purchase.error());
  if (purchase->statut != kRecu && purchase->statut != kPaye) {
    return make_error("L'achat " + purchase->reference + " est « " + purchase->statut +
                      " » : seul un achat « Reçu » ou « Payé » peut être retourné.");
  }
  if (auto open = ledger::check_operation_date(db, date); !open) return make_error(open.error());
  if (date < purchase->date) {
    return make_error("La date du retour (" + date + ") précède celle de l'achat " + purchase->reference + " (" +
                      purchase->date + ").");
  }
  const ReturnedPurchase returned{id, purchase->reference, purchase->fournisseur, purchase->compte, purchase->taux};
  auto recorded = record_return(db, returned, date, lignes);
  if (!recorded) return make_error(recorded.error());
  const Francs reste_avant = purchase->reste();
  if (recorded->complet) {
    if (auto done = set_state(db, id, kRetourne); !done) return make_error(done.error());
  } else if (purchase->statut == kRecu && reste_avant > 0 && reste_avant <= recorded->totals.toutes_taxes) {
    // The return settles what was left to pay: nothing more is owed.
    if (auto done = set_state(db, id, kPaye); !done) return make_error(done.error());
  }
  auto answered = answer(db, id, recorded->numero.empty() ? std::nullopt : std::optional(recorded->numero));
  if (!answered) return make_error(answered.error());
  const Francs avoir = (*answered)["achat"]["avoir_fournisseur"].get<Francs>();
  (*answered)["avis"] = avoir > 0 ? Json(supplier_credit_notice(avoir, purchase->compte)) : Json(nullptr);
  return answered;
}

Result<Json> list_purchases(store::Session& db, const std::string& du, const std::string& au,
                            const std::optional<std::string>& statut, std::optional<std::int64_t> id) {
  // The casts give PostgreSQL the type of a parameter left NULL.
  auto query = Query::prepare(db, std::string(kPurchaseSql) +
                                      "WHERE a.date BETWEEN ?1 AND ?2 AND (CAST(?3 AS TEXT) IS NULL OR a.statut = ?3) "
                                      "AND (CAST(?4 AS BIGINT) IS NULL OR a.id = ?4) ORDER BY a.date, a.id");
  if (!query) return make_error(query.error());
  query->bind(du).bind(au);
  if (statut) query->bind(*statut); else query->bind(std::optional<std::int64_t>());
  query->bind(id);
  Json list = Json::array();
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return list;
    auto json = complete(db, read_purchase(*query));
    if (!json) return make_error(json.error());
    list.push_back(std::move(*json));
  }
}

}  // namespace trade
