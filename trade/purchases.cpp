/*
 * Implements the detailed-purchase commands on top of one SELECT, kPurchaseSql, whose rows
 * read_purchase turns into a Purchase carrying both typed values and the JSON base of every reply.
 * Each command that changes a purchase loads it under its row lock, checks its statut and the
 * ledger date, does its stock, voucher, settlement or return work, moves statut through set_state,
 * then calls answer(). answer() reloads the row, so the reply reflects the change just made, and
 * complete() adds the lines, payments and returns. list_purchases reuses the same SELECT and
 * complete() for each row.
 */
#include "trade/purchases.h"

#include <algorithm>

#include "core/arguments.h"
#include "core/money_text.h"
#include "ledger/rules.h"
#include "store/query.h"
#include "trade/document_lines.h"
#include "trade/engine_sql.h"
#include "trade/locks.h"
#include "trade/posting.h"
#include "trade/purchase_returns.h"
#include "trade/settlements.h"
#include "trade/stock.h"
#include "trade/tiers.h"

namespace trade {

namespace args = core::args;

namespace {

using store::Query;

// read_purchase reads these columns by index: 0–4 from achats, 5–9 from achats_details, 10 the
// supplier's compte, 11 the reception voucher's numero (NULL until received), 12 the sum of
// payments and 13 the TTC of the returns. Both sums are 0 when there are none. The text ends with
// a space so callers append their WHERE clause.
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
  Fcfa regle;
  Fcfa retourne;  // the TTC of the returns to the supplier
  Json json;

  // What is still owed to the supplier, and what he owes back once returns
  // and payments exceed the purchase (his account then has a debit balance).
  // Neither the payments nor the returns ever exceed the purchase's TTC.
  Fcfa reste() const { return excess(excess(totals.toutes_taxes, retourne), regle); }
  // Example: with TTC 1000, returns 300 and payments 1000, 700 is due net of the return, so reste
  // is nothing and avoir is the 300 paid beyond it.
  Fcfa avoir() const { return excess(regle, excess(totals.toutes_taxes, retourne)); }
};

// All five amounts are converted before anything is built, and the first failed conversion is the
// answer. The integer and text columns are read without checks.
Result<Purchase> read_purchase(const Query& q) {
  auto ht = q.amount(7), tva = q.amount(8), ttc = q.amount(9), regle = q.amount(12), retourne = q.amount(13);
  for (const Result<Fcfa>* amount : {&ht, &tva, &ttc, &regle, &retourne}) {
    if (!*amount) return amount->failure();
  }
  Purchase p;
  p.id = q.integer(0);
  p.date = q.text(1);
  p.fournisseur = q.text(2);
  p.reference = q.text(3);
  p.statut = q.text(4);
  p.totals = {*ht, *tva, *ttc};
  p.compte = q.text(10);
  p.regle = *regle;
  p.retourne = *retourne;
  // Column 6 holds the rate in hundredths, as written from h.taux.centiemes by insert_purchase;
  // the JSON shows it divided by 100.
  p.taux = TauxTva{static_cast<std::int32_t>(q.integer(6))};
  // montant and total_ttc both carry the TTC. reste and avoir are computed once here, from the
  // sums read with the row.
  p.json = Json{{"id", p.id}, {"date", p.date}, {"fournisseur", p.fournisseur}, {"reference", p.reference},
                {"montant", ttc->francs()}, {"statut", p.statut}, {"description", q.text(5)},
                {"taux_tva", q.integer(6) / 100.0}, {"total_ht", ht->francs()}, {"total_tva", tva->francs()},
                {"total_ttc", ttc->francs()}, {"regle", regle->francs()},
                {"retourne", retourne->francs()}, {"reste", p.reste().francs()}, {"avoir_fournisseur", p.avoir().francs()},
                {"compte_fournisseur", p.compte},
                {"piece_reception", q.is_null(11) ? Json(nullptr) : Json(q.text(11))}};
  return p;
}

// The purchase with its lines (each with the units returned), payments and
// returns.
Result<Json> complete(store::Session& db, Purchase purchase) {
  // returned_per_line is asked for exactly lines->size() counts, so index i (rang i+1) exists for
  // every line it is stored on as retourne.
  auto lines = document_lines_json(db, "achat_lignes", "achat", purchase.id);
  if (!lines) return lines.failure();
  auto returned = returned_per_line(db, purchase.id, lines->size());
  if (!returned) return returned.failure();
  for (std::size_t i = 0; i < lines->size(); ++i) (*lines)[i]["retourne"] = (*returned)[i];
  auto paid = settlements_json(db, SettledKind::achat, purchase.id);
  if (!paid) return paid.failure();
  auto returns = returns_json(db, purchase.id);
  if (!returns) return returns.failure();
  purchase.json["lignes"] = std::move(*lines);
  purchase.json["reglements"] = std::move(*paid);
  purchase.json["retours"] = std::move(*returns);
  return std::move(purchase.json);
}

// A failed query and a missing id give different failures; only the second gives the French
// "introuvable" sentence.
Result<Purchase> load_purchase(store::Session& db, std::int64_t id) {
  Query query(db, std::string(kPurchaseSql) + "WHERE a.id = ?1");
  query.bind(id);
  auto row = query.next();
  if (!row) return row.failure();
  if (!*row) return make_error("Achat détaillé introuvable : " + std::to_string(id) + ".");
  return read_purchase(query);
}

// The purchase read under its row's lock (trade/engine_sql.h).
Result<Purchase> load_locked_purchase(store::Session& db, std::int64_t id) {
  // The lock is taken before the read, so the values checked by the calling command are read under
  // it.
  if (auto locked = lock_row(db, engine_sql(db).lock_purchase, id); !locked) return locked.failure();
  return load_purchase(db, id);
}

// The purchase is reloaded rather than reusing the caller's copy, so statut, regle, retourne,
// reste and avoir already include this command's writes.
Result<Json> answer(store::Session& db, std::int64_t id, const std::optional<std::string>& numero) {
  auto purchase = load_purchase(db, id);
  if (!purchase) return purchase.failure();
  auto json = complete(db, std::move(*purchase));
  if (!json) return json.failure();
  return Json{{"achat", std::move(*json)}, {"numero", numero ? Json(*numero) : Json(nullptr)}};
}

// The comparison is exact on the stored text, so the constants of trade/purchases.h must match
// what set_state wrote.
Result<void> require_state(const Purchase& purchase, const char* state, const std::string& action) {
  if (purchase.statut == state) return {};
  return make_error("L'achat " + purchase.reference + " est « " + purchase.statut + " » : seul un achat « " + state +
                    " » peut être " + action + ".");
}

Result<void> set_state(store::Session& db, std::int64_t id, const char* state) {
  return db.exec("UPDATE achats SET statut = ?1 WHERE id = ?2", {std::string_view(state), id});
}

Result<bool> reference_taken(store::Session& db, const std::string& reference) {
  return store::exists(db, "SELECT 1 FROM achats WHERE reference = ?1", {std::string_view(reference)});
}

struct PurchaseHeader {
  std::string date, fournisseur, reference, description;
  TauxTva taux = kTauxNormal;
};

// date, fournisseur and reference are required and checked by the args helpers. A description that
// is not a string is ignored. A taux_tva that is present must be readable, otherwise the purchase
// keeps kTauxNormal.
Result<PurchaseHeader> read_header(const Json& achat) {
  PurchaseHeader header;
  auto date = args::member(achat, "date", "la date");
  if (!date) return date.failure();
  auto date_text = args::date(**date, "La date");
  if (!date_text) return date_text.failure();
  header.date = *date_text;
  auto fournisseur = args::member(achat, "fournisseur", "le fournisseur");
  if (!fournisseur) return fournisseur.failure();
  auto name = args::text(**fournisseur, "Le fournisseur");
  if (!name) return name.failure();
  header.fournisseur = *name;
  auto reference = args::member(achat, "reference", "la référence");
  if (!reference) return reference.failure();
  auto ref_text = args::text(**reference, "La référence");
  if (!ref_text) return ref_text.failure();
  header.reference = *ref_text;
  if (const Json* description = args::optional(achat, "description"); description && description->is_string()) {
    header.description = description->get<std::string>();
  }
  if (const Json* taux = args::optional(achat, "taux_tva")) {
    auto read = read_taux(*taux);
    if (!read) return read.failure();
    header.taux = *read;
  }
  return header;
}

// The achats row gets the TTC as montant and starts "En attente". The other figures and the tiers
// go to achats_details under the returned id.
Result<std::int64_t> insert_purchase(store::Session& db, const PurchaseHeader& h, const Tiers& tiers, const DocumentTotals& t) {
  Query row(db, "INSERT INTO achats (date, fournisseur, reference, montant, statut) "
                "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id");
  row.bind(h.date).bind(h.fournisseur).bind(h.reference).bind(t.toutes_taxes).bind(kEnAttente);
  auto id = row.inserted_id();
  if (!id) return id.failure();
  Query details(db, "INSERT INTO achats_details (achat, tiers, description, taux_tva, total_ht, "
                    "total_tva, total_ttc) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  details.bind(*id).bind(tiers.id).bind(h.description).bind(std::int64_t{h.taux.centiemes});
  details.bind(t.hors_taxe).bind(t.tva).bind(t.toutes_taxes);
  if (auto done = details.run(); !done) return done.failure();
  return *id;
}

std::string supplier_credit_notice(Fcfa avoir, const std::string& compte) {
  return "Achat déjà réglé : le fournisseur vous doit un avoir de " + core::group_thousands(avoir.francs(), " ") + " FCFA (compte " + compte +
         " au débit), à déduire d'un prochain règlement ou à vous faire rembourser.";
}

}  // namespace

// Order: header, open date, reference lock, uniqueness, lines and totals, supplier tiers, then the
// two inserts and the lines. The reply carries a null numero because nothing is posted before
// reception.
Result<Json> add_purchase(store::Session& db, const Json& achat) {
  auto header = read_header(achat);
  if (!header) return header.failure();
  if (auto open = ledger::check_operation_date(db, header->date); !open) return open.failure();
  // The reference lock comes before reference_taken, so the check and the insert both run under
  // it. When the engine gives no lock statement, only the check runs.
  if (const auto lock = engine_sql(db).lock_purchase_reference; !lock.empty()) {
    if (auto locked = db.exec(lock, {std::string_view(header->reference)}); !locked) return locked.failure();
  }
  auto taken = reference_taken(db, header->reference);
  if (!taken) return taken.failure();
  if (*taken) return make_error("La référence d'achat " + header->reference + " existe déjà.");
  auto lines_field = args::member(achat, "lignes", "les lignes");
  if (!lines_field) return lines_field.failure();
  auto lines = read_document_lines(db, **lines_field);
  if (!lines) return lines.failure();
  auto totals = document_totals(*lines, header->taux);
  if (!totals) return totals.failure();
  auto tiers = tiers_named(db, Genre::fournisseur, header->fournisseur);
  if (!tiers) return tiers.failure();
  auto inserted = insert_purchase(db, *header, *tiers, *totals);
  if (!inserted) return inserted.failure();
  const std::int64_t id = *inserted;
  if (auto stored = store_document_lines(db, "achat_lignes", "achat", id, *lines); !stored) {
    return stored.failure();
  }
  return answer(db, id, std::nullopt);
}

// Only "En attente" can be received. All the articles of the lines are locked in one call before
// any stock entry. Each line enters stock at its own unit price. The AC voucher is then posted,
// and its reference is kept in piece_reception, which kPurchaseSql turns back into its numero,
// before statut becomes "Reçu".
Result<Json> receive_purchase(store::Session& db, std::int64_t id) {
  auto purchase = load_locked_purchase(db, id);
  if (!purchase) return purchase.failure();
  if (auto ok = require_state(*purchase, kEnAttente, "reçu"); !ok) return ok.failure();
  if (auto open = ledger::check_operation_date(db, purchase->date); !open) return open.failure();
  auto lines = load_document_lines(db, "achat_lignes", "achat", id);
  if (!lines) return lines.failure();
  std::vector<std::int64_t> articles;
  for (const DocumentLine& line : *lines) articles.push_back(line.article);
  if (auto locked = lock_articles(db, articles); !locked) return locked.failure();
  const MovementOrigin origin{purchase->date, "Achat", "achat", id, purchase->reference};
  StockEntries entries(db);
  for (const DocumentLine& line : *lines) {
    auto entered = entries.enter(line.article, line.quantite, line.prix_unitaire, origin);
    if (!entered) return entered.failure();
  }
  const DocumentRef ref{purchase->date, purchase->reference, purchase->fournisseur};
  auto posted = post_voucher(db, purchase_voucher(ref, purchase->totals, purchase->compte));
  if (!posted) return posted.failure();
  if (auto done = db.exec("UPDATE achats_details SET piece_reception = ?1 WHERE achat = ?2", {posted->reference(), id}); !done) {
    return done.failure();
  }
  if (auto done = set_state(db, id, kRecu); !done) return done.failure();
  return answer(db, id, posted->numero);
}

Result<Json> pay_purchase(store::Session& db, std::int64_t id, Moyen moyen, const std::string& date, const Json* montant) {
  auto purchase = load_locked_purchase(db, id);
  if (!purchase) return purchase.failure();
  if (auto ok = require_state(*purchase, kRecu, "payé"); !ok) return ok.failure();
  if (auto open = ledger::check_operation_date(db, date); !open) return open.failure();
  // What remains is taken before the payment is stored. amount_to_settle takes it when montant is
  // absent.
  const Fcfa remaining = purchase->reste();
  auto amount = amount_to_settle(montant, remaining);
  if (!amount) return amount.failure();
  const DocumentRef ref{date, purchase->reference, purchase->fournisseur};
  auto posted = post_voucher(db, payment_voucher(ref, *amount, moyen, purchase->compte));
  if (!posted) return posted.failure();
  if (auto done = store_settlement(db, SettledKind::achat, id, date, moyen, *amount, posted->id); !done) {
    return done.failure();
  }
  // Only a payment of exactly what remained marks the purchase "Payé"; a partial payment leaves it
  // "Reçu".
  if (*amount == remaining) {
    if (auto done = set_state(db, id, kPaye); !done) return done.failure();
  }
  return answer(db, id, posted->numero);
}

// Only a purchase still "En attente" is cancelled. receive_purchase has not yet entered stock or
// posted for it, so statut is all that changes.
Result<Json> cancel_purchase(store::Session& db, std::int64_t id) {
  auto purchase = load_locked_purchase(db, id);
  if (!purchase) return purchase.failure();
  if (auto ok = require_state(*purchase, kEnAttente, "annulé"); !ok) return ok.failure();
  if (auto done = set_state(db, id, kAnnule); !done) return done.failure();
  return answer(db, id, std::nullopt);
}

// Returns are refused before reception and after cancellation or a full return. The return date
// must be open in the ledger and not precede the purchase's date.
Result<Json> return_purchase(store::Session& db, std::int64_t id, const std::string& date, const Json* lignes) {
  auto purchase = load_locked_purchase(db, id);
  if (!purchase) return purchase.failure();
  if (purchase->statut != kRecu && purchase->statut != kPaye) {
    return make_error("L'achat " + purchase->reference + " est « " + purchase->statut +
                      " » : seul un achat « Reçu » ou « Payé » peut être retourné.");
  }
  if (auto open = ledger::check_operation_date(db, date); !open) return open.failure();
  if (date < purchase->date) {
    return make_error("La date du retour (" + date + ") précède celle de l'achat " + purchase->reference + " (" +
                      purchase->date + ").");
  }
  const ReturnedPurchase returned{id, purchase->reference, purchase->fournisseur, purchase->compte, purchase->taux};
  auto recorded = record_return(db, returned, date, lignes);
  if (!recorded) return recorded.failure();
  // reste_avant uses the sums loaded before record_return, so it is what was owed before this
  // return's TTC.
  const Fcfa reste_avant = purchase->reste();
  // A full return wins and sets "Retourné" even on a "Payé" purchase. Otherwise a "Reçu" purchase
  // with something still owed becomes "Payé" when this return's TTC covers it. Example: TTC 1000,
  // paid 600, reste 400, then a return of TTC 500 gives "Payé", reste 0 and avoir 100.
  if (recorded->complet) {
    if (auto done = set_state(db, id, kRetourne); !done) return done.failure();
  } else if (purchase->statut == kRecu && !reste_avant.is_zero() && reste_avant <= recorded->totals.toutes_taxes) {
    // The return settles what was left to pay: nothing more is owed.
    if (auto done = set_state(db, id, kPaye); !done) return done.failure();
  }
  // An empty numero means record_return posted no voucher, so the reply's numero is null.
  auto answered = answer(db, id, recorded->numero.empty() ? std::nullopt : std::optional(recorded->numero));
  if (!answered) return answered.failure();
  // avoir is taken from the reloaded purchase's JSON, so it includes this return. A value Fcfa::of
  // does not accept counts as zero and gives no notice.
  const auto avoir = Fcfa::of((*answered)["achat"]["avoir_fournisseur"].get<std::int64_t>()).value_or(Fcfa());
  (*answered)["avis"] = avoir.is_zero() ? Json(nullptr) : Json(supplier_credit_notice(avoir, purchase->compte));
  return answered;
}

// `du` and `au` bound the dates inclusively through BETWEEN. A null statut or id drops that
// filter.
Result<Json> list_purchases(store::Session& db, const std::string& du, const std::string& au,
                            const std::optional<std::string>& statut, std::optional<std::int64_t> id) {
  // The casts give PostgreSQL the type of a parameter left NULL.
  Query query(db, std::string(kPurchaseSql) +
                      "WHERE a.date BETWEEN ?1 AND ?2 AND (CAST(?3 AS TEXT) IS NULL OR a.statut = ?3) "
                      "AND (CAST(?4 AS BIGINT) IS NULL OR a.id = ?4) ORDER BY a.date, a.id");
  query.bind(du).bind(au).bind(statut).bind(id);
  Json list = Json::array();
  // complete() runs its own queries for lines, payments and returns while this list query is still
  // being walked.
  auto walked = store::for_each_row(query, [&](const Query& row) -> Result<void> {
    auto purchase = read_purchase(row);
    if (!purchase) return purchase.failure();
    auto json = complete(db, std::move(*purchase));
    if (!json) return json.failure();
    list.push_back(std::move(*json));
    return {};
  });
  if (!walked) return walked.failure();
  return list;
}

}  // namespace trade
