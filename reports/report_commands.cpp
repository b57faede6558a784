// The balance, the statements, the stock and the purchases journal (see
// report_commands.h). The grand livre is in grand_livre.cpp.
#include "reports/report_commands.h"

#include <algorithm>
#include <cmath>

#include "core/money.h"
#include "core/money_text.h"
#include "reports/arguments.h"
#include "reports/engine_sql.h"
#include "reports/layout.h"
#include "reports/ledger_totals.h"
#include "reports/query.h"
#include "reports/statements.h"
#include "store/sqlite/session.h"

namespace reports {
namespace {

constexpr const char* kReadFailure = "Impossible de lire le journal : ";

Error read_failure(const std::string& sqlite_message) { return make_error(kReadFailure + sqlite_message); }

// A stored REAL amount rounded to the franc, or nothing beyond ±2^53 (or
// not a number), where rounding it to an integer would wrap.
std::optional<core::Fcfa> stored_francs(double value) {
  if (!(std::fabs(value) <= static_cast<double>(core::Fcfa::kMax))) return std::nullopt;
  return core::Fcfa::of(std::llround(value));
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
  auto query = Query::prepare(db, "SELECT CAST(EXISTS (SELECT 1 FROM exercices_clos WHERE annee = ?1) AS INTEGER)");
  if (!query) return make_error(query.error());
  query->integer(1, year);
  auto row = query->step();
  if (!row) return make_error(row.error());
  return *row && query->integer_at(0) != 0;
}

// The totals a Bilan at `au` of exercice `year` is drawn from. The books
// open at the first day after the last closed year (its à-nouveaux carry
// everything before); classes 6 to 8 of earlier years that are not closed
// are results not yet allocated: they go to the report à nouveau (12), so
// that CJ holds this exercice's result only.
Result<AccountTotals> bilan_totals(store::Session& db, int year, const std::string& au, bool brouillard) {
  auto last = Query::prepare(db, "SELECT MAX(annee) FROM exercices_clos WHERE annee < ?1");
  if (!last) return make_error(last.error());
  last->integer(1, year);
  auto row = last->step();
  if (!row) return make_error(row.error());
  const std::string start = (*row && !last->is_null(0)) ? year_start(static_cast<int>(last->integer_at(0)) + 1)
                                                       : std::string("0000-01-01");
  auto totals = account_totals(db, {start, au, brouillard});
  if (!totals) return totals;
  if (start < year_start(year)) {
    auto earlier = account_totals(db, {start, year_end(year - 1), brouillard});
    if (!earlier) return earlier;
    for (const auto& [account, movement] : *earlier) {
      const int cls = account_class(account);
      if (cls < 6 || cls > 8) continue;
      Movement& now = (*totals)[account];
      now.debit -= movement.debit;
      now.credit -= movement.credit;
      (*totals)["12"].debit += movement.debit;
      (*totals)["12"].credit += movement.credit;
    }
  }
  return totals;
}

Json nullable(bool present, Amount value) { return present ? Json(value) : Json(nullptr); }

}  // namespace

namespace any_engine {

Result<Json> get_balance(store::Session& db, const Json& args) {
  auto du = date_arg(args, "du");
  if (!du) return make_error(du.error());
  auto au = date_arg(args, "au");
  if (!au) return make_error(au.error());
  auto brouillard = flag_arg(args, "brouillard");
  if (!brouillard) return make_error(brouillard.error());
  auto rows = balance_rows(db, {*du, *au, *brouillard});
  if (!rows) return read_failure(rows.error());

  Json comptes = Json::array();
  Amount debit = 0, credit = 0, sd = 0, sc = 0;
  for (const BalanceRow& row : *rows) {
    const Amount solde = row.debit - row.credit;
    comptes.push_back({{"compte", row.compte}, {"intitule", row.intitule}, {"debit", row.debit},
                       {"credit", row.credit}, {"solde_debiteur", std::max<Amount>(solde, 0)},
                       {"solde_crediteur", std::max<Amount>(-solde, 0)}});
    debit += row.debit, credit += row.credit;
    sd += std::max<Amount>(solde, 0), sc += std::max<Amount>(-solde, 0);
  }
  return Json{{"comptes", std::move(comptes)},
              {"totaux", {{"debit", debit}, {"credit", credit}, {"solde_debiteur", sd}, {"solde_crediteur", sc}}},
              {"equilibree", debit == credit}};
}

Result<Json> get_compte_resultat(store::Session& db, const Json& args) {
  auto year = exercice_arg(args);
  if (!year) return make_error(year.error());
  auto du = date_arg(args, "du", year_start(*year));
  if (!du) return make_error(du.error());
  auto au = date_arg(args, "au", year_end(*year));
  if (!au) return make_error(au.error());
  auto brouillard = flag_arg(args, "brouillard");
  if (!brouillard) return make_error(brouillard.error());
  if (*du < year_start(*year) || *au > year_end(*year) || *du > *au) {
    return make_error("La période doit rester dans l'exercice " + std::to_string(*year) + ".");
  }
  const Range range{*du, *au, *brouillard};
  auto totals = account_totals(db, range);
  if (!totals) return read_failure(totals.error());
  auto before = account_totals(db, previous_year(range));
  if (!before) return read_failure(before.error());
  const bool has_previous = !before->empty();

  const auto now = compte_resultat(*totals), then = compte_resultat(*before);
  Json lines = Json::array();
  for (std::size_t i = 0; i < now.size(); ++i) {
    lines.push_back({{"code", now[i].code}, {"libelle", now[i].libelle}, {"total", now[i].total},
                     {"montant", now[i].montant}, {"montant_precedent", nullable(has_previous, then[i].montant)}});
  }
  return lines;
}

Result<Json> get_bilan(store::Session& db, const Json& args) {
  auto year = exercice_arg(args);
  if (!year) return make_error(year.error());
  auto au = date_arg(args, "au", year_end(*year));
  if (!au) return make_error(au.error());
  auto brouillard = flag_arg(args, "brouillard");
  if (!brouillard) return make_error(brouillard.error());
  if (*au < year_start(*year) || *au > year_end(*year)) {
    return make_error("La date du bilan doit être dans l'exercice " + std::to_string(*year) + ".");
  }
  auto totals = bilan_totals(db, *year, *au, *brouillard);
  if (!totals) return read_failure(totals.error());
  auto earlier = has_lines(db, {"0000-01-01", year_end(*year - 1), *brouillard});
  if (!earlier) return read_failure(earlier.error());
  AccountTotals before_totals;
  if (*earlier) {
    auto before = bilan_totals(db, *year - 1, year_end(*year - 1), *brouillard);
    if (!before) return read_failure(before.error());
    before_totals = std::move(*before);
  }
  auto closed = is_closed(db, *year);
  if (!closed) return read_failure(closed.error());

  const Bilan now = bilan(*totals), then = bilan(before_totals);
  Json actif = Json::array(), passif = Json::array();
  for (std::size_t i = 0; i < now.actif.size(); ++i) {
    const ActifLine& l = now.actif[i];
    actif.push_back({{"code", l.code}, {"libelle", l.libelle}, {"total", l.total}, {"brut", l.brut},
                     {"amortissements", l.amortissements}, {"net", l.net},
                     {"net_precedent", nullable(*earlier, then.actif[i].net)}});
  }
  for (std::size_t i = 0; i < now.passif.size(); ++i) {
    const PassifLine& l = now.passif[i];
    passif.push_back({{"code", l.code}, {"libelle", l.libelle}, {"total", l.total}, {"montant", l.montant},
                      {"montant_precedent", nullable(*earlier, then.passif[i].montant)}});
  }
  const bool balanced = actif_line(now, "BZ")->net == passif_montant(now, "DZ");
  return Json{{"actif", std::move(actif)}, {"passif", std::move(passif)}, {"equilibre", balanced},
              {"cloture", *closed}};
}

Result<Json> get_etat_stocks(store::Session& db, const Json&) {
  auto query = Query::prepare(db, engine_sql(db).etat_stocks);
  if (!query) return read_failure(query.error());
  Json articles = Json::array();
  std::int64_t quantity = 0;
  core::Fcfa value;
  while (true) {
    auto row = query->step();
    if (!row) return read_failure(row.error());
    if (!*row) break;
    // The price too: the export prints it as whole francs.
    if (!stored_francs(query->real_at(4))) {
      return make_error("Le prix de l'article « " + query->text_at(0) + " » dépasse la limite de " +
                        core::limit_text() + ".");
    }
    const auto valeur = stored_francs(query->real_at(5));
    if (!valeur) {
      return make_error("La valeur en stock de l'article « " + query->text_at(0) + " » dépasse la limite de " +
                        core::limit_text() + ".");
    }
    articles.push_back({{"code", query->text_at(0)}, {"nom", query->text_at(1)}, {"categorie", query->text_at(2)},
                        {"quantite", query->integer_at(3)}, {"prix_unitaire", query->real_at(4)},
                        {"valeur", valeur->francs()}});
    quantity += query->integer_at(3);
    const auto sum = value.plus(*valeur);
    if (!sum) return make_error("La valeur totale du stock dépasse la limite de " + core::limit_text() + ".");
    value = *sum;
  }
  return Json{{"articles", std::move(articles)}, {"total_quantite", quantity}, {"total_valeur", value.francs()}};
}

Result<Json> get_journal_achats(store::Session& db, const Json& args) {
  auto du = date_arg(args, "du");
  if (!du) return make_error(du.error());
  auto au = date_arg(args, "au");
  if (!au) return make_error(au.error());
  // A return to the supplier is a line of its own, on its date, with the
  // amount sent back as a negative figure: the total is what was bought net.
  auto query = Query::prepare(db,
                              "SELECT date, reference, fournisseur, statut, montant, 0 AS retour, id FROM achats"
                              " WHERE date BETWEEN ?1 AND ?2"
                              " UNION ALL"
                              " SELECT r.date, a.reference, a.fournisseur, 'Retour fournisseur', -r.total_ttc, 1, r.id"
                              " FROM retours_achats r JOIN achats a ON a.id = r.achat"
                              " WHERE r.date BETWEEN ?1 AND ?2"
                              " ORDER BY 1, 6, 7");
  if (!query) return read_failure(query.error());
  query->text(1, *du).text(2, *au);
  Json achats = Json::array();
  core::Fcfa total;
  while (true) {
    auto row = query->step();
    if (!row) return read_failure(row.error());
    if (!*row) break;
    const auto montant = stored_francs(query->real_at(4));
    const auto sum = montant ? total.plus(*montant) : std::nullopt;
    if (!sum) return make_error("Le total des achats dépasse la limite de " + core::limit_text() + ".");
    total = *sum;
    achats.push_back({{"date", query->text_at(0)}, {"reference", query->text_at(1)},
                      {"fournisseur", query->text_at(2)}, {"statut", query->text_at(3)}, {"montant", montant->francs()}});
  }
  return Json{{"achats", std::move(achats)}, {"total", total.francs()}};
}

}  // namespace any_engine

// On a local file's connection: the same commands over a SQLite session.
template <Result<Json> (*command)(store::Session&, const Json&)>
Result<Json> on_connection(sqlite3* db, const Json& args) {
  store::sqlite::Session session(db);
  return command(session, args);
}

Result<Json> get_balance(sqlite3* db, const Json& args) { return on_connection<any_engine::get_balance>(db, args); }
Result<Json> get_compte_resultat(sqlite3* db, const Json& args) { return on_connection<any_engine::get_compte_resultat>(db, args); }
Result<Json> get_bilan(sqlite3* db, const Json& args) { return on_connection<any_engine::get_bilan>(db, args); }
Result<Json> get_etat_stocks(sqlite3* db, const Json& args) { return on_connection<any_engine::get_etat_stocks>(db, args); }
Result<Json> get_journal_achats(sqlite3* db, const Json& args) { return on_connection<any_engine::get_journal_achats>(db, args); }

}  // namespace reports
