// The balance, the statements, the stock and the purchases journal (see
// report_commands.h). The grand livre is in grand_livre.cpp.
#include "reports/report_commands.h"

#include <map>
#include <tuple>

#include "core/arguments.h"
#include "core/calendar.h"
#include "core/money.h"
#include "core/money_text.h"
#include "reports/checked_sum.h"
#include "reports/engine_sql.h"
#include "reports/layout.h"
#include "reports/ledger_totals.h"
#include "reports/read_failure.h"
#include "reports/statements.h"
#include "store/query.h"

namespace reports {
namespace {

using core::Fcfa;

// A period bound under `key`, `fallback` when absent or null.
Result<std::string> bound_or(const Json& args, const char* key, const std::string& label, std::string fallback) {
  const Json* value = core::args::optional(args, key);
  if (value == nullptr) return fallback;
  return core::args::period_bound(*value, label);
}

// The same span one year earlier (29 February becomes the 28th).
Range previous_year(const Range& range) {
  auto back = [](const std::string& date) {
    std::string day = date.substr(5) == "02-29" ? "02-28" : date.substr(5);
    return std::to_string(std::stoi(date.substr(0, 4)) - 1) + "-" + day;
  };
  return {back(range.du), back(range.au), range.brouillard};
}

Result<bool> is_closed(store::Session& db, int year) {
  return store::exists(db, "SELECT 1 FROM exercices_clos WHERE annee = ?1", {std::int64_t{year}});
}

// The first day of the books a Bilan of exercice `year` reads from: the
// day after the last closed year before it (its à-nouveaux carry everything
// earlier), or the beginning.
Result<std::string> books_start(store::Session& db, int year) {
  auto last = store::query_one<std::optional<std::int64_t>>(
      db, "SELECT MAX(annee) FROM exercices_clos WHERE annee < ?1", {std::int64_t{year}},
      [](store::Query& row) { return row.optional_integer(0); });
  if (!last) return last.failure();
  if (!*last || !**last) return std::string("0000-01-01");
  return core::year_start(static_cast<int>(***last) + 1);
}

// Moves `earlier`'s classes 6 to 8 out of `totals` into the report à
// nouveau (12): results of past years not yet allocated.
Result<void> carry_past_results(AccountTotals& totals, const AccountTotals& earlier) {
  for (const auto& [account, movement] : earlier) {
    const int cls = account_class(account);
    if (cls < 6 || cls > 8) continue;
    Movement& now = totals[account];
    Movement& carried = totals["12"];
    for (auto [from, to, amount] : {std::tuple{&now.debit, &carried.debit, movement.debit},
                                    std::tuple{&now.credit, &carried.credit, movement.credit}}) {
      auto left = subtract(*from, amount);
      if (!left) return left.failure();
      auto moved = add(*to, amount);
      if (!moved) return moved.failure();
      *from = *left, *to = *moved;
    }
  }
  return {};
}

// The totals a Bilan at `au` of exercice `year` is drawn from. The books
// open at the first day after the last closed year; classes 6 to 8 of
// earlier years that are not closed are results not yet allocated: they go
// to the report à nouveau (12), so that CJ holds this exercice's result
// only.
Result<AccountTotals> bilan_totals(store::Session& db, int year, const std::string& au, bool brouillard) {
  auto start = books_start(db, year);
  if (!start) return start.failure();
  auto totals = account_totals(db, {*start, au, brouillard});
  if (!totals) return totals;
  if (*start < core::year_start(year)) {
    auto earlier = account_totals(db, {*start, core::year_end(year - 1), brouillard});
    if (!earlier) return earlier;
    if (auto carried = carry_past_results(*totals, *earlier); !carried) return carried.failure();
  }
  return totals;
}

Json nullable(bool present, Fcfa value) { return present ? Json(value.francs()) : Json(nullptr); }

// One row of the balance, with its balance on its own side.
struct BalanceLine {
  Fcfa solde_debiteur, solde_crediteur;
};

Result<BalanceLine> sides(const BalanceRow& row) {
  auto solde = subtract(row.debit, row.credit);
  if (!solde) return solde.failure();
  if (!solde->is_negative()) return BalanceLine{*solde, Fcfa()};
  auto opposite = negate(*solde);
  if (!opposite) return opposite.failure();
  return BalanceLine{Fcfa(), *opposite};
}

}  // namespace

namespace {

// An account of the balance: what it carried into the period, and the
// period's movements.
struct BalanceAccount {
  std::string intitule;
  BalanceRow opening;
  BalanceRow period;
};

// The accounts of the period and those carrying a balance into it, by
// number. The opening runs from 1 January of du's year to the day before.
Result<std::map<std::string, BalanceAccount>> balance_accounts(store::Session& db, const Range& range) {
  std::map<std::string, BalanceAccount> accounts;
  const std::string start = range.du.substr(0, 4) + "-01-01";
  if (range.du > start) {
    auto opening = balance_rows(db, {start, core::day_before(range.du), range.brouillard});
    if (!opening) return opening.failure();
    for (BalanceRow& row : *opening) accounts[row.compte] = {row.intitule, row, {}};
  }
  auto period = balance_rows(db, range);
  if (!period) return period.failure();
  for (BalanceRow& row : *period) {
    BalanceAccount& account = accounts[row.compte];
    account.intitule = row.intitule;
    account.period = row;
  }
  return accounts;
}

// The balance's figures: each column's value for one account, then summed.
struct BalanceFigures {
  BalanceLine opening, movements, closing;
  Fcfa debit, credit;
};

Result<BalanceFigures> figures_of(const BalanceAccount& account) {
  BalanceFigures f{{}, {}, {}, account.period.debit, account.period.credit};
  auto opening = sides(account.opening);
  if (!opening) return opening.failure();
  auto movements = sides(account.period);
  if (!movements) return movements.failure();
  BalanceRow whole{"", "", account.opening.debit, account.opening.credit};
  if (!accumulate(whole.debit, account.period.debit) || !accumulate(whole.credit, account.period.credit)) {
    return make_error(beyond_limit_text());
  }
  auto closing = sides(whole);
  if (!closing) return closing.failure();
  f.opening = *opening;
  f.movements = *movements;
  f.closing = *closing;
  return f;
}

bool add_to(BalanceFigures& total, const BalanceFigures& f) {
  return accumulate(total.debit, f.debit) && accumulate(total.credit, f.credit) &&
         accumulate(total.opening.solde_debiteur, f.opening.solde_debiteur) &&
         accumulate(total.opening.solde_crediteur, f.opening.solde_crediteur) &&
         accumulate(total.movements.solde_debiteur, f.movements.solde_debiteur) &&
         accumulate(total.movements.solde_crediteur, f.movements.solde_crediteur) &&
         accumulate(total.closing.solde_debiteur, f.closing.solde_debiteur) &&
         accumulate(total.closing.solde_crediteur, f.closing.solde_crediteur);
}

// The figures' members of a balance row or of its totals.
Json figures_json(const BalanceFigures& f) {
  return {{"debit", f.debit.francs()},
          {"credit", f.credit.francs()},
          {"solde_debiteur", f.movements.solde_debiteur.francs()},
          {"solde_crediteur", f.movements.solde_crediteur.francs()},
          {"ouverture_debiteur", f.opening.solde_debiteur.francs()},
          {"ouverture_crediteur", f.opening.solde_crediteur.francs()},
          {"cloture_debiteur", f.closing.solde_debiteur.francs()},
          {"cloture_crediteur", f.closing.solde_crediteur.francs()}};
}

}  // namespace

Result<Json> get_balance(store::Session& db, const Json& args) {
  auto period = core::args::period(args);
  if (!period) return period.failure();
  auto brouillard = core::args::flag(args, "brouillard");
  if (!brouillard) return brouillard.failure();
  auto accounts = balance_accounts(db, {period->du, period->au, *brouillard});
  if (!accounts) return read_failure(accounts.failure());

  Json comptes = Json::array();
  BalanceFigures total;
  for (const auto& [compte, account] : *accounts) {
    auto figures = figures_of(account);
    if (!figures) return figures.failure();
    if (!add_to(total, *figures)) return make_error(beyond_limit_text());
    Json row = {{"compte", compte}, {"intitule", account.intitule}};
    row.update(figures_json(*figures));
    comptes.push_back(std::move(row));
  }
  return Json{{"comptes", std::move(comptes)}, {"totaux", figures_json(total)}, {"equilibree", total.debit == total.credit}};
}

Result<Json> get_compte_resultat(store::Session& db, const Json& args) {
  auto year = core::args::exercice(args);
  if (!year) return year.failure();
  auto du = bound_or(args, "du", "La date de début (du)", core::year_start(*year));
  if (!du) return du.failure();
  auto au = bound_or(args, "au", "La date de fin (au)", core::year_end(*year));
  if (!au) return au.failure();
  auto brouillard = core::args::flag(args, "brouillard");
  if (!brouillard) return brouillard.failure();
  if (*du < core::year_start(*year) || *au > core::year_end(*year) || *du > *au) {
    return make_error("La période doit rester dans l'exercice " + std::to_string(*year) + ".");
  }
  const Range range{*du, *au, *brouillard};
  auto totals = account_totals(db, range);
  if (!totals) return read_failure(totals.failure());
  auto before = account_totals(db, previous_year(range));
  if (!before) return read_failure(before.failure());
  const bool has_previous = !before->empty();

  auto now = compte_resultat(*totals);
  if (!now) return now.failure();
  auto then = compte_resultat(*before);
  if (!then) return then.failure();
  Json lines = Json::array();
  for (std::size_t i = 0; i < now->size(); ++i) {
    const ResultatLine& line = (*now)[i];
    lines.push_back({{"code", line.code}, {"libelle", line.libelle}, {"total", line.total},
                     {"montant", line.montant.francs()},
                     {"montant_precedent", nullable(has_previous, (*then)[i].montant)}});
  }
  return lines;
}

Result<Json> get_bilan(store::Session& db, const Json& args) {
  auto year = core::args::exercice(args);
  if (!year) return year.failure();
  auto au = bound_or(args, "au", "La date de fin (au)", core::year_end(*year));
  if (!au) return au.failure();
  auto brouillard = core::args::flag(args, "brouillard");
  if (!brouillard) return brouillard.failure();
  if (*au < core::year_start(*year) || *au > core::year_end(*year)) {
    return make_error("La date du bilan doit être dans l'exercice " + std::to_string(*year) + ".");
  }
  auto totals = bilan_totals(db, *year, *au, *brouillard);
  if (!totals) return read_failure(totals.failure());
  auto earlier = has_lines(db, {"0000-01-01", core::year_end(*year - 1), *brouillard});
  if (!earlier) return read_failure(earlier.failure());
  AccountTotals before_totals;
  if (*earlier) {
    auto before = bilan_totals(db, *year - 1, core::year_end(*year - 1), *brouillard);
    if (!before) return read_failure(before.failure());
    before_totals = std::move(*before);
  }
  auto closed = is_closed(db, *year);
  if (!closed) return read_failure(closed.failure());

  auto now = bilan(*totals);
  if (!now) return now.failure();
  auto then = bilan(before_totals);
  if (!then) return then.failure();
  Json actif = Json::array(), passif = Json::array();
  for (std::size_t i = 0; i < now->actif.size(); ++i) {
    const ActifLine& l = now->actif[i];
    actif.push_back({{"code", l.code}, {"libelle", l.libelle}, {"total", l.total}, {"brut", l.brut.francs()},
                     {"amortissements", l.amortissements.francs()}, {"net", l.net.francs()},
                     {"net_precedent", nullable(*earlier, then->actif[i].net)}});
  }
  for (std::size_t i = 0; i < now->passif.size(); ++i) {
    const PassifLine& l = now->passif[i];
    passif.push_back({{"code", l.code}, {"libelle", l.libelle}, {"total", l.total}, {"montant", l.montant.francs()},
                      {"montant_precedent", nullable(*earlier, then->passif[i].montant)}});
  }
  const bool balanced = actif_line(*now, "BZ")->net == passif_montant(*now, "DZ");
  return Json{{"actif", std::move(actif)}, {"passif", std::move(passif)}, {"equilibre", balanced},
              {"cloture", *closed}};
}

Result<Json> get_etat_stocks(store::Session& db, const Json& args) {
  std::optional<std::string> au;
  if (const Json* given = core::args::optional(args, "date")) {
    auto date = core::args::period_bound(*given, "La date de l'état des stocks");
    if (!date) return date.failure();
    au = *date;
  }
  Json articles = Json::array();
  std::int64_t quantity = 0;
  Fcfa value;
  bool beyond = false;
  auto refuse = [&](const std::string& what) -> Result<void> {
    beyond = true;
    return make_error(what + " dépasse la limite de " + core::limit_text() + ".");
  };
  const store::Param date = au ? store::Param(std::string_view(*au)) : store::Param(nullptr);
  auto read = store::for_each_row(db, engine_sql(db).etat_stocks, {date}, [&](store::Query& row) -> Result<void> {
    // Units not held are worth nothing; the unit cost is the value shared
    // over them, rounded for display only, or, for an article sold out, the
    // unit cost of its last movement (as the Stock page shows it).
    const std::int64_t quantite = row.integer(3);
    const auto held = quantite > 0 ? row.amount(4) : Result<Fcfa>(Fcfa());
    if (!held) return refuse("La valeur en stock de l'article « " + row.text(0) + " »");
    const Fcfa valeur = held->is_negative() ? Fcfa() : *held;
    auto last_cmup = row.amount(5);
    if (!last_cmup) return last_cmup.failure();
    const Fcfa cmup = quantite > 0 ? valeur.times_ratio(1, quantite).value_or(Fcfa()) : *last_cmup;
    articles.push_back({{"code", row.text(0)}, {"nom", row.text(1)}, {"categorie", row.text(2)},
                        {"quantite", quantite}, {"cmup", cmup.francs()}, {"valeur", valeur.francs()}});
    quantity += quantite;
    if (!accumulate(value, valeur)) return refuse("La valeur totale du stock");
    return {};
  });
  if (!read) return beyond ? read.failure() : read_failure(read.failure());
  return Json{{"articles", std::move(articles)}, {"total_quantite", quantity}, {"total_valeur", value.francs()},
              {"date", au ? Json(*au) : Json(nullptr)}};
}

Result<Json> get_journal_achats(store::Session& db, const Json& args) {
  auto period = core::args::period(args);
  if (!period) return period.failure();
  // A return to the supplier is a line of its own, on its date, with the
  // amount sent back as a negative figure: the total is what was bought net.
  Json achats = Json::array();
  Fcfa total;
  bool beyond = false;
  auto read = store::for_each_row(
      db,
      "SELECT date, reference, fournisseur, statut, montant, 0 AS retour, id FROM achats"
      " WHERE date BETWEEN ?1 AND ?2"
      " UNION ALL"
      " SELECT r.date, a.reference, a.fournisseur, 'Retour fournisseur', -r.total_ttc, 1, r.id"
      " FROM retours_achats r JOIN achats a ON a.id = r.achat"
      " WHERE r.date BETWEEN ?1 AND ?2"
      " ORDER BY 1, 6, 7",
      {period->du, period->au}, [&](store::Query& row) -> Result<void> {
        const auto montant = row.amount(4);
        if (!montant) return montant.failure();
        if (!accumulate(total, *montant)) {
          beyond = true;
          return make_error("Le total des achats dépasse la limite de " + core::limit_text() + ".");
        }
        achats.push_back({{"date", row.text(0)}, {"reference", row.text(1)}, {"fournisseur", row.text(2)},
                          {"statut", row.text(3)}, {"montant", montant->francs()}});
        return {};
      });
  if (!read) return beyond ? read.failure() : read_failure(read.failure());
  return Json{{"achats", std::move(achats)}, {"total", total.francs()}};
}

}  // namespace reports
