/*
 * Maps the trade command names to handlers. Each handler reads the page's JSON arguments, refuses
 * in French before touching the store, and passes the work to the purchase, sale, stock, inventory
 * and category functions. Writing commands go through write, which hands the work to
 * retried_on_conflict. Listing commands go through read, which wraps the work in the engine's read
 * statements when the engine has them. Arguments are parsed before the lambdas, which capture them
 * by reference, so running the work again reuses the same parsed values. session_commands returns
 * a table built once that pairs each name with its handler.
 */
#include "trade/commands.h"

#include <ctime>

#include "core/arguments.h"
#include "ledger/commands.h"
#include "trade/categories.h"
#include "trade/engine_sql.h"
#include "trade/inventory.h"
#include "trade/purchases.h"
#include "trade/sales.h"
#include "trade/stock.h"
#include "trade/transaction.h"

namespace trade {

namespace args = core::args;

namespace {

using store::Session;

// Runs `work(db)` in one transaction, again when the server undid it for a
// conflict (trade/transaction.h).
template <class Work>
Result<Json> write(Session& db, Work&& work) {
  // The work is passed as an lvalue; its captures are references to arguments already parsed.
  return retried_on_conflict(db, work);
}

// Runs `work(db)` so that a list sees one state of the books, where the
// engine allows it cheaply (trade/engine_sql.h).
template <class Work>
Result<Json> read(Session& db, Work&& work) {
  const EngineSql& sql = engine_sql(db);
  // An empty begin_read means the engine offers no cheap consistent read, so the work runs without
  // it.
  if (sql.begin_read.empty()) return work(db);
  // If begin fails, the work never runs.
  if (auto begun = db.exec(sql.begin_read); !begun) return begun.failure();
  auto outcome = work(db);
  (void)db.exec(sql.end_read);
  return outcome;
}

Result<std::int64_t> read_id(const Json& a) {
  // The first label names the missing key; the second heads the sentence refusing a bad value.
  auto field = args::member(a, "id", "l'identifiant (id)");
  if (!field) return field.failure();
  return args::id(**field, "L'identifiant");
}

Result<std::string> read_date(const Json& a, const char* key, const std::string& label) {
  auto field = args::member(a, key, label);
  if (!field) return field.failure();
  // The refusal always says "La date", whatever the key.
  return args::date(**field, "La date");
}

std::string today() {
  // Today's local date as "YYYY-MM-DD": ten characters plus the null, hence the buffer of 11.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[11];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

struct Settlement {
  std::int64_t id;
  Moyen moyen;
  std::string date;
  const Json* montant;
};

Result<Settlement> read_settlement(const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  auto moyen_field = args::member(a, "moyen", "le moyen de paiement");
  if (!moyen_field) return moyen_field.failure();
  // A non-string moyen is passed as "", so read_moyen gives its own refusal.
  auto moyen = read_moyen((*moyen_field)->is_string() ? (*moyen_field)->get<std::string>() : "");
  if (!moyen) return moyen.failure();
  auto date = read_date(a, "date", "la date");
  if (!date) return date.failure();
  // montant stays a pointer into `a`, null when absent; pay and collect read it later.
  return Settlement{*id, *moyen, *date, args::optional(a, "montant")};
}

Result<Json> add_achat_detaille(Session& db, const Json& a) {
  auto achat = args::member(a, "achat", "l'achat");
  if (!achat) return achat.failure();
  // The double dereference unwraps the Result and then the pointer to the member.
  return write(db, [&](Session& c) { return add_purchase(c, **achat); });
}

Result<Json> recevoir_achat(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  return write(db, [&](Session& c) { return receive_purchase(c, *id); });
}

Result<Json> payer_achat(Session& db, const Json& a) {
  auto s = read_settlement(a);
  if (!s) return s.failure();
  return write(db, [&](Session& c) { return pay_purchase(c, s->id, s->moyen, s->date, s->montant); });
}

Result<Json> annuler_achat(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  return write(db, [&](Session& c) { return cancel_purchase(c, *id); });
}

Result<Json> retourner_achat(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  auto date = read_date(a, "date", "la date du retour");
  if (!date) return date.failure();
  // lignes is null when absent, and return_purchase receives it as such.
  const Json* lignes = args::optional(a, "lignes");
  return write(db, [&](Session& c) { return return_purchase(c, *id, *date, lignes); });
}

Result<Json> get_achats_detailles(Session& db, const Json& a) {
  auto period = args::period(a);
  if (!period) return period.failure();
  std::optional<std::string> statut;
  // The statut filter applies only when given as a string; other types are ignored.
  if (const Json* s = args::optional(a, "statut"); s && s->is_string()) statut = s->get<std::string>();
  std::optional<std::int64_t> id;
  // An id filter only when present; read_id then refuses a bad one.
  if (args::optional(a, "id")) {
    auto read = read_id(a);
    if (!read) return read.failure();
    id = *read;
  }
  return read(db, [&](Session& c) { return list_purchases(c, period->du, period->au, statut, id); });
}

Result<Json> add_vente(Session& db, const Json& a) {
  auto vente = args::member(a, "vente", "la vente");
  if (!vente) return vente.failure();
  return write(db, [&](Session& c) { return add_sale(c, **vente); });
}

Result<Json> valider_vente(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  return write(db, [&](Session& c) { return validate_sale(c, *id); });
}

Result<Json> encaisser_vente(Session& db, const Json& a) {
  auto s = read_settlement(a);
  if (!s) return s.failure();
  return write(db, [&](Session& c) { return collect_sale(c, s->id, s->moyen, s->date, s->montant); });
}

Result<Json> get_ventes(Session& db, const Json& a) {
  auto period = args::period(a);
  if (!period) return period.failure();
  return read(db, [&](Session& c) { return list_sales(c, period->du, period->au); });
}

Result<Json> get_mouvements(Session& db, const Json& a) {
  auto period = args::period(a);
  if (!period) return period.failure();
  const Json* ref = args::optional(a, "article");
  // The article is looked up inside the read, so it sees the same state as the list.
  return read(db, [&](Session& c) -> Result<Json> {
    std::optional<std::int64_t> article;
    if (ref) {
      auto found = find_article(c, *ref);
      if (!found) return found.failure();
      article = found->id;
    }
    return list_movements(c, article, period->du, period->au);
  });
}

Result<Json> get_stock_valorise(Session& db, const Json& a) {
  std::optional<std::string> au;
  // Without a date, au stays empty. A given date is read as a period bound, so any calendar day is
  // allowed.
  if (const Json* given = args::optional(a, "date"); given && !given->is_null()) {
    auto date = args::period_bound(*given, "La date");
    if (!date) return date.failure();
    au = *date;
  }
  return read(db, [&](Session& c) { return valued_stock(c, au); });
}

Result<std::string> read_category_name(const Json& a) {
  auto field = args::member(a, "nom", "le nom de la catégorie");
  if (!field) return field.failure();
  // Trimming and the empty-name refusal are left to the category functions.
  if (!(*field)->is_string()) return make_error("Le nom de la catégorie doit être un texte.");
  return (*field)->get<std::string>();
}

Result<Json> get_categories(Session& db, const Json&) {
  return read(db, [&](Session& c) { return list_categories(c); });
}

Result<Json> add_categorie(Session& db, const Json& a) {
  auto nom = read_category_name(a);
  if (!nom) return nom.failure();
  return write(db, [&](Session& c) { return add_category(c, *nom); });
}

Result<Json> renommer_categorie(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  auto nom = read_category_name(a);
  if (!nom) return nom.failure();
  return write(db, [&](Session& c) { return rename_category(c, *id, *nom); });
}

Result<Json> supprimer_categorie(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  return write(db, [&](Session& c) { return delete_category(c, *id); });
}

Result<Json> ajuster_stock(Session& db, const Json& a) {
  auto ref = args::member(a, "article", "l'article");
  if (!ref) return ref.failure();
  auto field = args::member(a, "quantite", "la quantité");
  if (!field) return field.failure();
  auto quantite = args::integer(**field, "La quantité");
  if (!quantite) return quantite.failure();
  auto motif_field = args::member(a, "motif", "le motif");
  if (!motif_field) return motif_field.failure();
  auto motif = args::text(**motif_field, "Le motif");
  if (!motif) return motif.failure();
  // The movement defaults to today's local date when no date is given.
  std::string date = today();
  if (args::optional(a, "date")) {
    auto given = read_date(a, "date", "la date");
    if (!given) return given.failure();
    date = *given;
  }
  return write(db, [&](Session& c) { return adjust_stock(c, **ref, *quantite, *motif, date); });
}

Result<Json> enregistrer_inventaire(Session& db, const Json& a) {
  auto date = read_date(a, "date", "la date");
  if (!date) return date.failure();
  auto comptages = args::member(a, "comptages", "les comptages");
  if (!comptages) return comptages.failure();
  // comptages is passed on unparsed; record_count reads it.
  return write(db, [&](Session& c) { return record_count(c, *date, **comptages); });
}

// The journal's check with the stock's: `stocks_incoherents` lists the
// articles whose quantity is not the sum of their movements, and `ok` is
// false when it is not empty.
Result<Json> verifier_journal(Session& db, const Json& a) {
  auto books = ledger::verifier_journal(db, a);
  if (!books) return books.failure();
  // The ledger answers with JSON text, which is parsed so the stock check can be added to it.
  Json answer = Json::parse(books->text);
  auto mismatches = stock_mismatches(db);
  if (!mismatches) return mismatches.failure();
  // ok stays true only when the books check passed and no article's stock disagrees.
  answer["ok"] = answer["ok"].get<bool>() && mismatches->empty();
  answer["stocks_incoherents"] = std::move(*mismatches);
  return answer;
}

}  // namespace

const std::vector<std::pair<std::string, SessionCommand>>& session_commands() {
  // A function-local static, built on the first call and shared afterwards; the vector keeps the
  // nineteen commands in this order.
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
      {"get_categories", get_categories},
      {"add_categorie", add_categorie},
      {"renommer_categorie", renommer_categorie},
      {"supprimer_categorie", supprimer_categorie},
  };
  return kCommands;
}

}  // namespace trade
