#include "trade/commands.h"

#include <ctime>

#include "ledger/commands.h"
#include "store/sqlite/session.h"
#include "trade/args.h"
#include "trade/engine_sql.h"
#include "trade/inventory.h"
#include "trade/purchases.h"
#include "trade/sales.h"
#include "trade/stock.h"
#include "trade/transaction.h"

namespace trade {

namespace {

using store::DbConnection;
using store::Session;

// How many times an operation undone by a deadlock or a serialisation
// failure on the server is run again before its sentence is shown.
constexpr int kAttempts = 3;

// Runs `work(db)` in one transaction. On PostgreSQL the commands lock in
// one order (trade/engine_sql.h), so a conflict should not happen; if the
// server still undoes one, the whole operation runs again from the start
// (it read nothing outside its transaction), then gives up with the
// French sentence.
template <class Work>
Result<Json> write(Session& db, Work&& work) {
  auto outcome = in_transaction(db, work);
  for (int attempt = 1; attempt < kAttempts && !outcome && outcome.failure().kind == ErrorKind::conflict;
       ++attempt) {
    outcome = in_transaction(db, work);
  }
  return outcome;
}

// Runs `work(db)` so that a list sees one state of the books, where the
// engine allows it cheaply (trade/engine_sql.h).
template <class Work>
Result<Json> read(Session& db, Work&& work) {
  const EngineSql& sql = engine_sql(db);
  if (sql.begin_read.empty()) return work(db);
  if (auto begun = db.exec(sql.begin_read); !begun) return make_error(begun.error());
  auto outcome = work(db);
  (void)db.exec(sql.end_read);
  return outcome;
}

Result<std::int64_t> read_id(const Json& a) {
  auto field = args::member(a, "id", "l'identifiant (id)");
  if (!field) return make_error(field.error());
  return args::integer(**field, "L'identifiant");
}

Result<std::string> read_date(const Json& a, const char* key, const std::string& label) {
  auto field = args::member(a, key, label);
  if (!field) return make_error(field.error());
  return args::date(**field, "La date");
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[11];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

struct Period {
  std::string du, au;
};

Result<std::string> read_bound(const Json& a, const char* key, const std::string& label) {
  auto field = args::member(a, key, label);
  if (!field) return make_error(field.error());
  return args::period_bound(**field, "La date");
}

Result<Period> read_period(const Json& a) {
  auto du = read_bound(a, "du", "le début de la période (du)");
  if (!du) return make_error(du.error());
  auto au = read_bound(a, "au", "la fin de la période (au)");
  if (!au) return make_error(au.error());
  return Period{*du, *au};
}

struct Settlement {
  std::int64_t id;
  Moyen moyen;
  std::string date;
  const Json* montant;
};

Result<Settlement> read_settlement(const Json& a) {
  auto id = read_id(a);
  if (!id) return make_error(id.error());
  auto moyen_field = args::member(a, "moyen", "le moyen de paiement");
  if (!moyen_field) return make_error(moyen_field.error());
  auto moyen = read_moyen((*moyen_field)->is_string() ? (*moyen_field)->get<std::string>() : "");
  if (!moyen) return make_error(moyen.error());
  auto date = read_date(a, "date", "la date");
  if (!date) return make_error(date.error());
  return Settlement{*id, *moyen, *date, args::optional(a, "montant")};
}

Result<Json> add_achat_detaille(Session& db, const Json& a) {
  auto achat = args::member(a, "achat", "l'achat");
  if (!achat) return make_error(achat.error());
  return write(db, [&](Session& c) { return add_purchase(c, **achat); });
}

Result<Json> recevoir_achat(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return make_error(id.error());
  return write(db, [&](Session& c) { return receive_purchase(c, *id); });
}

Result<Json> payer_achat(Session& db, const Json& a) {
  auto s = read_settlement(a);
  if (!s) return make_error(s.error());
  return write(db, [&](Session& c) { return pay_purchase(c, s->id, s->moyen, s->date, s->montant); });
}

Result<Json> annuler_achat(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return make_error(id.error());
  return write(db, [&](Session& c) { return cancel_purchase(c, *id); });
}

Result<Json> retourner_achat(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return make_error(id.error());
  auto date = read_date(a, "date", "la date du retour");
  if (!date) return make_error(date.error());
  const Json* lignes = args::optional(a, "lignes");
  return write(db, [&](Session& c) { return return_purchase(c, *id, *date, lignes); });
}

Result<Json> get_achats_detailles(Session& db, const Json& a) {
  auto period = read_period(a);
  if (!period) return make_error(period.error());
  std::optional<std::string> statut;
  if (const Json* s = args::optional(a, "statut"); s && s->is_string()) statut = s->get<std::string>();
  std::optional<std::int64_t> id;
  if (args::optional(a, "id")) {
    auto read = read_id(a);
    if (!read) return make_error(read.error());
    id = *read;
  }
  return read(db, [&](Session& c) { return list_purchases(c, period->du, period->au, statut, id); });
}

Result<Json> add_vente(Session& db, const Json& a) {
  auto vente = args::member(a, "vente", "la vente");
  if (!vente) return make_error(vente.error());
  return write(db, [&](Session& c) { return add_sale(c, **vente); });
}

Result<Json> valider_vente(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return make_error(id.error());
  return write(db, [&](Session& c) { return validate_sale(c, *id); });
}

Result<Json> encaisser_vente(Session& db, const Json& a) {
  auto s = read_settlement(a);
  if (!s) return make_error(s.error());
  return write(db, [&](Session& c) { return collect_sale(c, s->id, s->moyen, s->date, s->montant); });
}

Result<Json> get_ventes(Session& db, const Json& a) {
  auto period = read_period(a);
  if (!period) return make_error(period.error());
  return read(db, [&](Session& c) { return list_sales(c, period->du, period->au); });
}

Result<Json> get_mouvements(Session& db, const Json& a) {
  auto period = read_period(a);
  if (!period) return make_error(period.error());
  const Json* ref = args::optional(a, "article");
  return read(db, [&](Session& c) -> Result<Json> {
    std::optional<std::int64_t> article;
    if (ref) {
      auto found = find_article(c, *ref);
      if (!found) return make_error(found.error());
      article = found->id;
    }
    return list_movements(c, article, period->du, period->au);
  });
}

Result<Json> get_stock_valorise(Session& db, const Json&) {
  return read(db, [&](Session& c) { return valued_stock(c); });
}

Result<Json> ajuster_stock(Session& db, const Json& a) {
  auto ref = args::member(a, "article", "l'article");
  if (!ref) return make_error(ref.error());
  auto field = args::member(a, "quantite", "la quantité");
  if (!field) return make_error(field.error());
  auto quantite = args::integer(**field, "La quantité");
  if (!quantite) return make_error(quantite.error());
  auto motif_field = args::member(a, "motif", "le motif");
  if (!motif_field) return make_error(motif_field.error());
  auto motif = args::text(**motif_field, "Le motif");
  if (!motif) return make_error(motif.error());
  std::string date = today();
  if (args::optional(a, "date")) {
    auto given = read_date(a, "date", "la date");
    if (!given) return make_error(given.error());
    date = *given;
  }
  return write(db, [&](Session& c) { return adjust_stock(c, **ref, *quantite, *motif, date); });
}

Result<Json> enregistrer_inventaire(Session& db, const Json& a) {
  auto date = read_date(a, "date", "la date");
  if (!date) return make_error(date.error());
  auto comptages = args::member(a, "comptages", "les comptages");
  if (!comptages) return make_error(comptages.error());
  return write(db, [&](Session& c) { return record_count(c, *date, **comptages); });
}

// The journal's check with the stock's: `stocks_incoherents` lists the
// articles whose quantity is not the sum of their movements, and `ok` is
// false when it is not empty.
Result<Json> verifier_journal(Session& db, const Json& a) {
  auto books = ledger::verifier_journal(db, a);
  if (!books) return make_error(books.error());
  Json answer = Json::parse(books->text);
  auto mismatches = stock_mismatches(db);
  if (!mismatches) return make_error(mismatches.error());
  answer["ok"] = answer["ok"].get<bool>() && mismatches->empty();
  answer["stocks_incoherents"] = std::move(*mismatches);
  return answer;
}

// On the local file: the connection's lock is held for the whole call.
template <SessionCommand command>
Result<Json> on_file(DbConnection& db, const Json& a) {
  auto lock = db.lock();
  store::sqlite::Session session(lock.get());
  return command(session, a);
}

}  // namespace

const std::vector<std::pair<std::string, SessionCommand>>& session_commands() {
  static const std::vector<std::pair<std::string, SessionCommand>> kCommands = {
      {"add_achat_detaille", add_achat_detaille},
      {"recevoir_achat", recevoir_achat},
      {"payer_achat", payer_achat},
      {"annuler_achat", annuler_achat},
      {"retourner_achat", retourner_achat},
      {"get_achats_detailles", get_achats_detailles},
      {"add_vente", add_vente},
      {"valider_vente", valider_vente},
      {"encaisser_vente", encaisser_vente},
      {"get_ventes", get_ventes},
      {"get_mouvements", get_mouvements},
      {"get_stock_valorise", get_stock_valorise},
      {"ajuster_stock", ajuster_stock},
      {"enregistrer_inventaire", enregistrer_inventaire},
      {"verifier_journal", verifier_journal},
  };
  return kCommands;
}

const std::vector<std::pair<std::string, Command>>& commands() {
  static const std::vector<std::pair<std::string, Command>> kCommands = {
      {"add_achat_detaille", on_file<add_achat_detaille>},
      {"recevoir_achat", on_file<recevoir_achat>},
      {"payer_achat", on_file<payer_achat>},
      {"annuler_achat", on_file<annuler_achat>},
      {"retourner_achat", on_file<retourner_achat>},
      {"get_achats_detailles", on_file<get_achats_detailles>},
      {"add_vente", on_file<add_vente>},
      {"valider_vente", on_file<valider_vente>},
      {"encaisser_vente", on_file<encaisser_vente>},
      {"get_ventes", on_file<get_ventes>},
      {"get_mouvements", on_file<get_mouvements>},
      {"get_stock_valorise", on_file<get_stock_valorise>},
      {"ajuster_stock", on_file<ajuster_stock>},
      {"enregistrer_inventaire", on_file<enregistrer_inventaire>},
  };
  return kCommands;
}

}  // namespace trade
