// The grand livre, a page of lines at a time (see report_commands.h).
//
// Lines are read in the order account, date, id through the index
// ecritures_compte_date; a page holds `limite` lines and the cursor is the
// last line given ("compte|date|id"), so the next page starts right after
// it, and an account cut by the page goes on with its running balance.
//
// Three steps, one concern each: the page's lines and the accounts'
// opening balances are read (SQL), the running balances are folded over
// them (pure), and the page is written as the page's JSON.
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "core/arguments.h"
#include "core/calendar.h"
#include "reports/checked_sum.h"
#include "reports/engine_sql.h"
#include "reports/ledger_totals.h"
#include "reports/read_failure.h"
#include "reports/report_commands.h"
#include "store/query.h"

namespace reports {
namespace {

using core::Fcfa;

constexpr std::int64_t kDefaultLimit = 500;
constexpr std::int64_t kMaxLimit = 5000;

// The last line of a page: "compte|date|id".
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
  if (!core::is_valid_date(cursor.date)) return std::nullopt;
  return cursor;
}

std::string cursor_text(const Cursor& cursor) {
  return cursor.compte + "|" + cursor.date + "|" + std::to_string(cursor.id);
}

// What a page asks for.
struct Request {
  Range range;
  std::optional<std::string> compte;  // accounts starting with it; digits only
  std::optional<Cursor> apres;
  std::int64_t limite = kDefaultLimit;
};

// A text under `key`, nothing when absent, null or empty.
Result<std::optional<std::string>> optional_text(const Json& args, const char* key) {
  const Json* value = core::args::optional(args, key);
  if (value == nullptr) return std::optional<std::string>();
  if (!value->is_string()) return make_error(std::string("« ") + key + " » doit être un texte.");
  if (value->get_ref<const std::string&>().empty()) return std::optional<std::string>();
  return std::optional<std::string>(value->get<std::string>());
}

Result<Request> read_request(const Json& args) {
  Request request;
  auto period = core::args::period(args);
  if (!period) return period.failure();
  auto brouillard = core::args::flag(args, "brouillard");
  if (!brouillard) return brouillard.failure();
  request.range = {period->du, period->au, *brouillard};
  auto compte = optional_text(args, "compte");
  if (!compte) return compte.failure();
  if (*compte && (*compte)->find_first_not_of("0123456789") != std::string::npos) {
    return make_error("Le compte doit être un numéro du plan (chiffres seulement).");
  }
  request.compte = std::move(*compte);
  auto apres = optional_text(args, "apres");
  if (!apres) return apres.failure();
  if (*apres) {
    request.apres = parse_cursor(**apres);
    if (!request.apres) return make_error("Le curseur de page « apres » n'est pas valide.");
  }
  auto limite = core::args::count(args, "limite", kDefaultLimit, 1, kMaxLimit);
  if (!limite) return limite.failure();
  request.limite = *limite;
  return request;
}

// ---- Reading ----------------------------------------------------------

struct LedgerLine {
  std::int64_t id = 0;
  std::string compte, date, piece, libelle, intitule;
  Fcfa debit, credit;
};

// The page's lines in order, one more than `limite` when there are more:
// that one only tells whether a next page exists and whether its account
// goes on.
Result<std::vector<LedgerLine>> read_lines(store::Session& db, const Request& request) {
  store::Query query(db, engine_sql(db).grand_livre_lines);
  query.bind(request.range.du).bind(request.range.au).bind(std::int64_t{request.range.brouillard});
  query.bind(request.compte);
  if (request.apres) {
    query.bind(request.apres->compte).bind(request.apres->date).bind(request.apres->id);
  } else {
    query.bind(nullptr).bind(nullptr).bind(nullptr);
  }
  query.bind(request.limite + 1);
  std::vector<LedgerLine> lines;
  auto walked = store::for_each_row(query, [&](const store::Query& row) -> Result<void> {
    auto debit = row.amount(5);
    if (!debit) return debit.failure();
    auto credit = row.amount(6);
    if (!credit) return credit.failure();
    lines.push_back({row.integer(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(7), *debit,
                     *credit});
    return {};
  });
  if (!walked) return walked.failure();
  return lines;
}

// Σ débit − crédit of `compte` from 1 January of the period's year up to
// the line (date, id) inclusive, or strictly before `date` when `id` is 0.
Result<Fcfa> read_balance_before(store::Session& db, const Request& request, const std::string& compte,
                                 const std::string& date, std::int64_t id) {
  const std::string from = request.range.du.substr(0, 4) + "-01-01";
  auto balance = store::query_one<Result<Fcfa>>(
      db, engine_sql(db).balance_before,
      {compte, std::int64_t{request.range.brouillard}, from, date, id},
      [](store::Query& row) { return row.amount(0); });
  if (!balance) return balance.failure();
  if (!*balance) return Fcfa();
  return **balance;
}

// The opening balance of every account the page shows: at the period's
// start, or at the cursor for the account the previous page cut.
Result<std::map<std::string, Fcfa>> read_openings(store::Session& db, const Request& request,
                                                  const std::vector<LedgerLine>& lines) {
  std::map<std::string, Fcfa> openings;
  const std::size_t shown = std::min<std::size_t>(lines.size(), request.limite);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string& compte = lines[i].compte;
    if (openings.contains(compte)) continue;
    const bool cut = i == 0 && request.apres && request.apres->compte == compte;
    auto opening = cut ? read_balance_before(db, request, compte, request.apres->date, request.apres->id)
                       : read_balance_before(db, request, compte, request.range.du, 0);
    if (!opening) return opening.failure();
    openings.emplace(compte, *opening);
  }
  return openings;
}

// ---- Computing --------------------------------------------------------

struct PageLine {
  const LedgerLine* line;
  Fcfa solde;  // the running balance after the line
};

struct AccountPage {
  std::string compte, intitule;
  Fcfa opening;
  std::vector<PageLine> lines;
  std::optional<Fcfa> closing;  // nothing when the account goes on next page
};

struct Page {
  std::vector<AccountPage> accounts;
  std::optional<Cursor> next;
};

// The page of `limite` lines out of `lines` (read_lines), each account
// from its opening balance: pure, checked sums.
Result<Page> fold_page(const std::vector<LedgerLine>& lines, std::int64_t limite,
                       const std::map<std::string, Fcfa>& openings) {
  const std::size_t shown = std::min<std::size_t>(lines.size(), limite);
  const bool more = lines.size() > shown;
  Page page;
  for (std::size_t i = 0; i < shown; ++i) {
    const LedgerLine& line = lines[i];
    if (page.accounts.empty() || page.accounts.back().compte != line.compte) {
      if (!page.accounts.empty()) page.accounts.back().closing = page.accounts.back().lines.back().solde;
      const Fcfa opening = openings.at(line.compte);
      page.accounts.push_back({line.compte, line.intitule, opening, {}, std::nullopt});
    }
    AccountPage& account = page.accounts.back();
    const Fcfa before = account.lines.empty() ? account.opening : account.lines.back().solde;
    auto after = add(before, line.debit);
    if (after) after = subtract(*after, line.credit);
    if (!after) return after.failure();
    account.lines.push_back({&line, *after});
  }
  if (!page.accounts.empty()) {
    const bool continues = more && lines[shown].compte == lines[shown - 1].compte;
    if (!continues) page.accounts.back().closing = page.accounts.back().lines.back().solde;
  }
  if (more) page.next = Cursor{lines[shown - 1].compte, lines[shown - 1].date, lines[shown - 1].id};
  return page;
}

// ---- Writing ----------------------------------------------------------

Json page_json(const Page& page) {
  Json comptes = Json::array();
  for (const AccountPage& account : page.accounts) {
    Json lignes = Json::array();
    for (const PageLine& l : account.lines) {
      lignes.push_back({{"date", l.line->date}, {"piece", l.line->piece}, {"libelle", l.line->libelle},
                        {"debit", l.line->debit.francs()}, {"credit", l.line->credit.francs()},
                        {"solde", l.solde.francs()}});
    }
    comptes.push_back({{"compte", account.compte}, {"intitule", account.intitule},
                       {"solde_ouverture", account.opening.francs()}, {"lignes", std::move(lignes)},
                       {"solde_cloture", account.closing ? Json(account.closing->francs()) : Json(nullptr)}});
  }
  return Json{{"comptes", std::move(comptes)},
              {"suivant", page.next ? Json(cursor_text(*page.next)) : Json(nullptr)}};
}

}  // namespace

Result<Json> get_grand_livre(store::Session& db, const Json& args) {
  auto request = read_request(args);
  if (!request) return request.failure();
  auto lines = read_lines(db, *request);
  if (!lines) return read_failure(lines.failure());
  auto openings = read_openings(db, *request, *lines);
  if (!openings) return read_failure(openings.failure());
  auto page = fold_page(*lines, request->limite, *openings);
  if (!page) return page.failure();
  return page_json(*page);
}

}  // namespace reports
