// The grand livre, a page of lines at a time (see report_commands.h).
//
// Lines are read in the order account, date, id through the index
// ecritures_compte_date; a page holds `limite` lines and the cursor is the
// last line given ("compte|date|id"), so the next page starts right after
// it, and an account cut by the page goes on with its running balance.
#include <optional>

#include "reports/arguments.h"
#include "reports/engine_sql.h"
#include "reports/query.h"
#include "reports/report_commands.h"
#include "store/sqlite/session.h"

namespace reports {
namespace {

constexpr std::int64_t kDefaultLimit = 500;
constexpr std::int64_t kMaxLimit = 5000;

struct Cursor {
  std::string compte;
  std::string date;
  std::int64_t id = 0;
};

std::optional<Cursor> parse_cursor(const std::string& text) {
  const auto first = text.find('|'), second = text.rfind('|');
  if (first == std::string::npos || second == first) return std::nullopt;
  Cursor cursor{text.substr(0, first), text.substr(first + 1, second - first - 1), 0};
  try {
    cursor.id = std::stoll(text.substr(second + 1));
  } catch (...) {
    return std::nullopt;
  }
  if (!is_calendar_date(cursor.date)) return std::nullopt;
  return cursor;
}

Result<Amount> balance_before(Query& query, const std::string& compte, bool brouillard, const std::string& from,
                              const std::string& date, std::int64_t id) {
  query.reset();
  query.text(1, compte).integer(2, brouillard).text(3, from).text(4, date).integer(5, id);
  auto row = query.step();
  if (!row) return make_error(row.error());
  return query.amount_at(0);
}

}  // namespace

namespace any_engine {

Result<Json> get_grand_livre(store::Session& db, const Json& args) {
  auto du = date_arg(args, "du");
  if (!du) return make_error(du.error());
  auto au = date_arg(args, "au");
  if (!au) return make_error(au.error());
  auto brouillard = flag_arg(args, "brouillard");
  if (!brouillard) return make_error(brouillard.error());
  auto compte = text_arg(args, "compte");
  if (!compte) return make_error(compte.error());
  if (*compte && (*compte)->find_first_not_of("0123456789") != std::string::npos) {
    return make_error("Le compte doit être un numéro du plan (chiffres seulement).");
  }
  auto apres = text_arg(args, "apres");
  if (!apres) return make_error(apres.error());
  std::optional<Cursor> cursor;
  if (*apres) {
    cursor = parse_cursor(**apres);
    if (!cursor) return make_error("Le curseur de page « apres » n'est pas valide.");
  }
  auto limit = count_arg(args, "limite", kDefaultLimit, 1, kMaxLimit);
  if (!limit) return make_error(limit.error());

  auto lines = Query::prepare(db, engine_sql(db).grand_livre_lines);
  if (!lines) return make_error("Impossible de lire le journal : " + lines.error());
  auto before = Query::prepare(db, engine_sql(db).balance_before);
  if (!before) return make_error("Impossible de lire le journal : " + before.error());
  lines->text(1, *du).text(2, *au).integer(3, *brouillard).integer(8, *limit + 1);
  if (*compte) lines->text(4, **compte);
  if (cursor) lines->text(5, cursor->compte).text(6, cursor->date).integer(7, cursor->id);
  const std::string opening_from = du->substr(0, 4) + "-01-01";

  Json comptes = Json::array();
  Json* account = nullptr;
  Amount running = 0;
  std::int64_t given = 0;
  Cursor last;
  bool more = false, continues = false;
  while (true) {
    auto row = lines->step();
    if (!row) return make_error("Impossible de lire le journal : " + row.error());
    if (!*row) break;
    const std::string number = lines->text_at(1);
    if (given == *limit) {  // the extra line: is there a next page, does the account go on?
      more = true;
      continues = number == last.compte;
      break;
    }
    if (!account || (*account)["compte"] != number) {
      if (account) (*account)["solde_cloture"] = running;
      // An account cut by the previous page goes on from its balance at the cursor.
      auto opening = (cursor && cursor->compte == number && given == 0)
                         ? balance_before(*before, number, *brouillard, opening_from, cursor->date, cursor->id)
                         : balance_before(*before, number, *brouillard, opening_from, *du, 0);
      if (!opening) return make_error("Impossible de lire le journal : " + opening.error());
      running = *opening;
      comptes.push_back({{"compte", number}, {"intitule", lines->text_at(7)}, {"solde_ouverture", running},
                         {"lignes", Json::array()}, {"solde_cloture", nullptr}});
      account = &comptes.back();
    }
    const Amount debit = lines->amount_at(5), credit = lines->amount_at(6);
    running += debit - credit;
    (*account)["lignes"].push_back({{"date", lines->text_at(2)}, {"piece", lines->text_at(3)},
                                    {"libelle", lines->text_at(4)}, {"debit", debit}, {"credit", credit},
                                    {"solde", running}});
    last = {number, lines->text_at(2), lines->integer_at(0)};
    ++given;
  }
  if (account && !continues) (*account)["solde_cloture"] = running;
  Json next = more ? Json(last.compte + "|" + last.date + "|" + std::to_string(last.id)) : Json(nullptr);
  return Json{{"comptes", std::move(comptes)}, {"suivant", std::move(next)}};
}

}  // namespace any_engine

Result<Json> get_grand_livre(sqlite3* db, const Json& args) {
  store::sqlite::Session session(db);
  return any_engine::get_grand_livre(session, args);
}

}  // namespace reports
