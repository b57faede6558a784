/*
 * Reads, creates, validates, collects and lists sales. Every command goes through load_sale (or
 * its locked form), whose read_sale turns one row of kSaleSql into a Sale. That Sale carries its
 * fields and a partly built JSON, and complete then adds the lines and collections to that JSON.
 * Validation and collection lock the sale's row before reading it and check its etat first. Each
 * command then re-reads the sale through answer, so the reply shows what the writes left.
 */
#include "trade/sales.h"

#include <cstdio>

#include "core/arguments.h"
#include "ledger/rules.h"
#include "store/query.h"
#include "trade/document_lines.h"
#include "trade/engine_sql.h"
#include "trade/locks.h"
#include "trade/posting.h"
#include "trade/settlements.h"
#include "trade/stock.h"
#include "trade/tiers.h"

namespace trade {

namespace args = core::args;

namespace {

using store::Query;

constexpr const char* kBrouillon = "Brouillon";
constexpr const char* kValidee = "Validée";
constexpr const char* kEncaissee = "Encaissée";

// Ends with a space so callers can append their WHERE clause. The piece's number is NULL while the
// sale has no voucher. The sum falls back to 0 when nothing has been collected yet.
constexpr const char* kSaleSql =
    "SELECT v.id, v.numero, v.date, t.nom, t.compte, v.taux_tva, v.total_ht, v.total_tva, v.total_ttc, v.etat, "
    "(SELECT numero FROM pieces WHERE id = v.piece), "
    "(SELECT coalesce(sum(montant), 0) FROM reglements r WHERE r.vente = v.id) "
    "FROM ventes v JOIN tiers t ON t.id = v.tiers ";

// The fields the commands check and post from, plus the JSON that read_sale builds once and
// complete finishes.
struct Sale {
  std::int64_t id = 0;
  std::string numero, date, client, compte, etat;
  DocumentTotals totals;
  Fcfa encaisse;
  Json json;
};

Result<Sale> read_sale(const Query& q) {
  // Column indices follow kSaleSql: 6 to 8 are the totals and 11 is the collected sum.
  auto ht = q.amount(6), tva = q.amount(7), ttc = q.amount(8), encaisse = q.amount(11);
  // Any unreadable amount aborts the read before a Sale is built.
  for (const Result<Fcfa>* amount : {&ht, &tva, &ttc, &encaisse}) {
    if (!*amount) return amount->failure();
  }
  // Collections never exceed the sale's TTC.
  const Fcfa reste = excess(*ttc, *encaisse);
  Sale s;
  s.id = q.integer(0);
  s.numero = q.text(1);
  s.date = q.text(2);
  s.client = q.text(3);
  s.compte = q.text(4);
  s.totals = {*ht, *tva, *ttc};
  s.etat = q.text(9);
  s.encaisse = *encaisse;
  // The rate is stored in hundredths, so a stored 1800 reads as 18.0. A draft's number goes out as
  // JSON null; sale_name tells a draft by its empty numero.
  s.json = Json{{"id", s.id}, {"numero", q.is_null(1) ? Json(nullptr) : Json(s.numero)}, {"date", s.date},
                {"client", s.client}, {"compte_client", s.compte}, {"taux_tva", q.integer(5) / 100.0},
                {"total_ht", ht->francs()}, {"total_tva", tva->francs()}, {"total_ttc", ttc->francs()},
                {"etat", s.etat}, {"encaisse", encaisse->francs()}, {"reste", reste.francs()},
                {"piece", q.is_null(10) ? Json(nullptr) : Json(q.text(10))}};
  return s;
}

// Takes the Sale by value so its JSON can be moved into the answer. Each call costs two further
// queries, one for the lines and one for the collections.
Result<Json> complete(store::Session& db, Sale sale) {
  auto lines = document_lines_json(db, "vente_lignes", "vente", sale.id);
  if (!lines) return lines.failure();
  auto collected = settlements_json(db, SettledKind::vente, sale.id);
  if (!collected) return collected.failure();
  sale.json["lignes"] = std::move(*lines);
  sale.json["reglements"] = std::move(*collected);
  return std::move(sale.json);
}

Result<Sale> load_sale(store::Session& db, std::int64_t id) {
  Query query(db, std::string(kSaleSql) + "WHERE v.id = ?1");
  query.bind(id);
  auto row = query.next();
  if (!row) return row.failure();
  // A missing row is an error, not an empty answer, so every caller can rely on the sale existing.
  if (!*row) return make_error("Vente introuvable : " + std::to_string(id) + ".");
  return read_sale(query);
}

Result<Json> answer(store::Session& db, std::int64_t id, const std::optional<std::string>& numero) {
  auto sale = load_sale(db, id);
  if (!sale) return sale.failure();
  auto json = complete(db, std::move(*sale));
  if (!json) return json.failure();
  // `numero` is the voucher number a command just posted; add_sale passes none.
  return Json{{"vente", std::move(*json)}, {"numero", numero ? Json(*numero) : Json(nullptr)}};
}

// The sale read under its row's lock (trade/engine_sql.h).
Result<Sale> load_locked_sale(store::Session& db, std::int64_t id) {
  // The lock comes before the read, so the etat checked by the caller cannot change before its
  // update. On SQLite the statement is empty, since BEGIN IMMEDIATE already holds the write lock.
  if (auto locked = lock_row(db, engine_sql(db).lock_sale, id); !locked) return locked.failure();
  return load_sale(db, id);
}

std::string sale_name(const Sale& sale) {
  // For example, draft id 7 gives "La vente n° 7 (brouillon)".
  return sale.numero.empty() ? "La vente n° " + std::to_string(sale.id) + " (brouillon)" : "La vente " + sale.numero;
}

// The next number of the sale's year, taken inside the transaction. On
// PostgreSQL the upsert holds the year's row locked until the transaction
// ends: another workstation's sale waits for this one to commit (and then
// takes the next number) or to roll back (and then takes this one), so the
// numbers have no gap and no duplicate.
Result<std::string> next_number(store::Session& db, const std::string& date) {
  // The year is the first four characters of the sale's date.
  const std::int64_t year = std::stoll(date.substr(0, 4));
  auto bumped = store::query_one<std::int64_t>(db, engine_sql(db).next_sale_number, {year},
                                                [](Query& row) { return row.integer(0); });
  if (!bumped) return bumped.failure();
  // The upsert returns one row; no row at all is refused rather than numbered.
  if (!*bumped) return make_error("La numérotation des ventes n'a pas répondu.");
  const std::int64_t rank = **bumped;
  char text[32];
  // %04lld only sets a minimum width: rank 7 becomes 0007, and a rank past 9999 prints in full.
  std::snprintf(text, sizeof text, "FV-%04lld-%04lld", static_cast<long long>(year), static_cast<long long>(rank));
  return std::string(text);
}

}  // namespace

// Stores a draft only: no stock moves, no number and no voucher. Fields are checked in order and
// the first failure is returned before anything is written.
Result<Json> add_sale(store::Session& db, const Json& vente) {
  auto date_field = args::member(vente, "date", "la date");
  if (!date_field) return date_field.failure();
  auto date = args::date(**date_field, "La date");
  if (!date) return date.failure();
  if (auto open = ledger::check_operation_date(db, *date); !open) return open.failure();
  auto client_field = args::member(vente, "client", "le client");
  if (!client_field) return client_field.failure();
  auto client = args::text(**client_field, "Le client");
  if (!client) return client.failure();
  // Without taux_tva the sale takes kTauxNormal.
  TauxTva taux = kTauxNormal;
  if (const Json* field = args::optional(vente, "taux_tva")) {
    auto read = read_taux(*field);
    if (!read) return read.failure();
    taux = *read;
  }
  auto lines_field = args::member(vente, "lignes", "les lignes");
  if (!lines_field) return lines_field.failure();
  auto lines = read_document_lines(db, **lines_field);
  if (!lines) return lines.failure();
  auto totals = document_totals(*lines, taux);
  if (!totals) return totals.failure();
  // A client name not yet known creates the party and its account (trade/tiers.cpp).
  auto tiers = tiers_named(db, Genre::client, *client);
  if (!tiers) return tiers.failure();
  Query insert(db, "INSERT INTO ventes (date, tiers, taux_tva, total_ht, total_tva, total_ttc) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6) RETURNING id");
  // The rate is bound in hundredths, as read_sale divides it back.
  insert.bind(*date).bind(tiers->id).bind(std::int64_t{taux.centiemes}).bind(totals->hors_taxe);
  insert.bind(totals->tva).bind(totals->toutes_taxes);
  auto inserted = insert.inserted_id();
  if (!inserted) return inserted.failure();
  const std::int64_t id = *inserted;
  // The lines need the sale's new id, so they are stored after the insert.
  if (auto done = store_document_lines(db, "vente_lignes", "vente", id, *lines); !done) return done.failure();
  return answer(db, id, std::nullopt);
}

Result<Json> validate_sale(store::Session& db, std::int64_t id) {
  auto sale = load_locked_sale(db, id);
  if (!sale) return sale.failure();
  // Any state other than Brouillon is refused, Encaissée included.
  if (sale->etat != kBrouillon) return make_error(sale_name(*sale) + " est déjà validée.");
  if (auto open = ledger::check_operation_date(db, sale->date); !open) return open.failure();
  auto lines = load_document_lines(db, "vente_lignes", "vente", id);
  if (!lines) return lines.failure();
  // The articles before the number: the order every command locks in.
  std::vector<std::int64_t> articles;
  for (const DocumentLine& line : *lines) articles.push_back(line.article);
  if (auto locked = lock_articles(db, articles); !locked) return locked.failure();
  // The number is taken only after the state, the date and the article locks have passed.
  auto numero = next_number(db, sale->date);
  if (!numero) return numero.failure();
  // Each stock exit records the sale's date, the motif "Vente" and the new number as its document.
  const MovementOrigin origin{sale->date, "Vente", "vente", id, *numero};
  for (const DocumentLine& line : *lines) {
    // A line whose article holds too few units stops validation. Nothing here undoes the exits
    // already made; that is left to the caller's transaction.
    auto left = exit_stock(db, line.article, line.quantite, origin);
    if (!left) return left.failure();
  }
  const DocumentRef ref{sale->date, *numero, sale->client};
  // The voucher is dated the sale's date and carries the new number.
  auto posted = post_voucher(db, sale_voucher(ref, sale->totals, sale->compte));
  if (!posted) return posted.failure();
  // Number, state and voucher are written together, only once stock and voucher have both
  // succeeded.
  if (auto done = db.exec("UPDATE ventes SET numero = ?1, etat = ?2, piece = ?3 WHERE id = ?4",
                          {std::string_view(*numero), std::string_view(kValidee), posted->reference(), id});
      !done) {
    return done.failure();
  }
  return answer(db, id, posted->numero);
}

// `date` is the collection's own date, checked against the ledger instead of the sale's date.
Result<Json> collect_sale(store::Session& db, std::int64_t id, Moyen moyen, const std::string& date, const Json* montant) {
  auto sale = load_locked_sale(db, id);
  if (!sale) return sale.failure();
  // Drafts cannot be collected, and neither can sales already Encaissée.
  if (sale->etat != kValidee) {
    return make_error(sale_name(*sale) + " est « " + sale->etat + " » : seule une vente validée peut être encaissée.");
  }
  if (auto open = ledger::check_operation_date(db, date); !open) return open.failure();
  // `remaining` rests on the collected sum read under the row's lock, so two collections cannot
  // both take the same remainder.
  const Fcfa remaining = excess(sale->totals.toutes_taxes, sale->encaisse);
  auto amount = amount_to_settle(montant, remaining);
  if (!amount) return amount.failure();
  const DocumentRef ref{date, sale->numero, sale->client};
  auto posted = post_voucher(db, collection_voucher(ref, *amount, moyen, sale->compte));
  if (!posted) return posted.failure();
  // The settlement keeps the voucher's id; settlements_json joins on it to show the voucher's
  // number.
  if (auto done = store_settlement(db, SettledKind::vente, id, date, moyen, *amount, posted->id); !done) {
    return done.failure();
  }
  // Only a collection equal to all that remains closes the sale. If 40 000 remains, collecting 30
  // 000 leaves it Validée, and a later call collecting the rest makes it Encaissée.
  if (*amount == remaining) {
    if (auto done = db.exec("UPDATE ventes SET etat = ?1 WHERE id = ?2", {std::string_view(kEncaissee), id}); !done) {
      return done.failure();
    }
  }
  return answer(db, id, posted->numero);
}

Result<Json> list_sales(store::Session& db, const std::string& du, const std::string& au) {
  // BETWEEN includes both bounds; sales of the same day come in id order.
  Query query(db, std::string(kSaleSql) + "WHERE v.date BETWEEN ?1 AND ?2 ORDER BY v.date, v.id");
  query.bind(du).bind(au);
  Json list = Json::array();
  auto walked = store::for_each_row(query, [&](const Query& row) -> Result<void> {
    auto sale = read_sale(row);
    if (!sale) return sale.failure();
    // Each sale is completed while the walk is still under way, costing two queries per sale.
    auto json = complete(db, std::move(*sale));
    if (!json) return json.failure();
    list.push_back(std::move(*json));
    return {};
  });
  if (!walked) return walked.failure();
  return list;
}

}  // namespace trade
