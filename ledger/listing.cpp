#include "ledger/listing.h"

#include <algorithm>
#include <charconv>

#include "core/money.h"
#include "ledger/rules.h"
#include "ledger/engine_sql.h"
#include "store/sqlite/session.h"

namespace ledger {

namespace {

using store::Rows;
using store::Session;

// The header columns, in the order write_piece reads them.
constexpr const char* kHeaderColumns =
    "SELECT p.id, p.numero, p.date, p.journal, p.libelle, p.reference, p.etat, p.valide_le, p.contrepasse, "
    "(SELECT r.id FROM pieces r WHERE r.contrepasse = p.id), p.cle FROM pieces p ";

constexpr const char* kLines =
    "SELECT e.compte, coalesce(c.intitule, ''), e.libelle, e.debit, e.credit FROM ecritures e "
    "LEFT JOIN comptes c ON c.numero = e.compte WHERE e.piece = ?1 ORDER BY e.id";

void write_amount(core::JsonWriter& out, double value) {
  if (auto whole = core::Fcfa::from_double(value)) {
    out.integer(whole->francs());
  } else {
    out.number(value);
  }
}

void write_optional_text(core::JsonWriter& out, const Rows& r, int index) {
  if (r.is_null(index)) {
    out.null();
  } else {
    out.string(r.text(index));
  }
}

void write_optional_integer(core::JsonWriter& out, const Rows& r, int index) {
  if (r.is_null(index)) {
    out.null();
  } else {
    out.integer(r.int64(index));
  }
}

// Writes a text column checked as valid UTF-8 text.
Result<void> write_text(core::JsonWriter& out, const Rows& r, int index) {
  auto text = r.checked_text(index);
  if (!text) return make_error(text.error());
  out.string(*text);
  return {};
}

// Writes the voucher of the header row `h` with its lines.
Result<void> write_piece(core::JsonWriter& out, const Rows& h, Session& db) {
  out.begin_object();
  out.key("id");
  out.integer(h.int64(0));
  out.key("numero");
  write_optional_text(out, h, 1);
  static constexpr const char* kTexts[] = {"date", "journal", "libelle", "reference", "etat"};
  for (int i = 0; i < 5; ++i) {
    out.key(kTexts[i]);
    if (auto written = write_text(out, h, 2 + i); !written) return written;
  }
  out.key("valide_le");
  write_optional_text(out, h, 7);
  out.key("contrepasse");
  write_optional_integer(out, h, 8);
  out.key("contrepassee_par");
  write_optional_integer(out, h, 9);

  auto cle = h.checked_text(10);
  if (!cle) return make_error(cle.error());
  auto lines = db.query(kLines, {*cle});
  if (!lines) return make_error(lines.error());
  double debit = 0, credit = 0;  // display sums of whole amounts: exact within 2^53
  out.key("lignes");
  out.begin_array();
  while (true) {
    auto row = (*lines)->next();
    if (!row) return make_error(row.error());
    if (!*row) break;
    const Rows& l = **lines;
    out.begin_object();
    static constexpr const char* kLineTexts[] = {"compte", "intitule", "libelle"};
    for (int i = 0; i < 3; ++i) {
      out.key(kLineTexts[i]);
      if (auto written = write_text(out, l, i); !written) return written;
    }
    const double line_debit = l.real(3), line_credit = l.real(4);
    out.key("debit");
    write_amount(out, line_debit);
    out.key("credit");
    write_amount(out, line_credit);
    out.end_object();
    debit += line_debit;
    credit += line_credit;
  }
  out.end_array();
  out.key("total_debit");
  write_amount(out, debit);
  out.key("total_credit");
  write_amount(out, credit);
  out.end_object();
  return {};
}

Result<std::optional<std::string>> optional_text_arg(const Json& args, const char* key, const char* what) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return make_error(std::string("Le filtre ") + what + " doit être un texte.");
  if (it->get_ref<const std::string&>().empty()) return std::optional<std::string>();
  return std::optional<std::string>(it->get<std::string>());
}

Result<std::string> bound_date(const Json& args, const char* key, const char* open) {
  auto text = optional_text_arg(args, key, key);
  if (!text) return make_error(text.error());
  if (!*text) return std::string(open);
  if (!is_valid_date(**text)) {
    return make_error("La date « " + **text + " » n'est pas une date valide (AAAA-MM-JJ).");
  }
  return **text;
}

std::string cursor(std::string_view date, std::int64_t id) { return std::string(date) + "~" + std::to_string(id); }

}  // namespace

Result<PageQuery> page_query_from_json(const Json& args) {
  if (!args.is_object()) return make_error("Les filtres du journal doivent être un objet.");
  PageQuery query;
  auto du = bound_date(args, "du", "0000-00-00");
  if (!du) return make_error(du.error());
  auto au = bound_date(args, "au", "9999-99-99");
  if (!au) return make_error(au.error());
  query.du = *du;
  query.au = *au;
  if (query.du > query.au) return make_error("La période est inversée : « du » doit précéder « au ».");

  auto journal = optional_text_arg(args, "journal", "journal");
  if (!journal) return make_error(journal.error());
  query.journal = *journal;
  auto compte = optional_text_arg(args, "compte", "compte");
  if (!compte) return make_error(compte.error());
  if (*compte && (*compte)->find_first_not_of("0123456789") != std::string::npos) {
    return make_error("Le filtre de compte doit être un numéro de compte (des chiffres).");
  }
  query.compte = *compte;
  auto etat = optional_text_arg(args, "etat", "état");
  if (!etat) return make_error(etat.error());
  if (*etat && **etat != "brouillard" && **etat != "validee") {
    return make_error("L'état d'une pièce est « brouillard » ou « validee ».");
  }
  query.etat = *etat;

  auto apres = optional_text_arg(args, "apres", "apres");
  if (!apres) return make_error(apres.error());
  if (*apres) {
    const std::string& text = **apres;
    const auto tilde = text.find('~');
    std::int64_t id = 0;
    const char* begin = text.data() + (tilde == std::string::npos ? 0 : tilde + 1);
    const auto parsed = std::from_chars(begin, text.data() + text.size(), id);
    if (tilde != 10 || !is_valid_date(text.substr(0, 10)) || parsed.ec != std::errc() ||
        parsed.ptr != text.data() + text.size() || id <= 0) {
      return make_error("Le repère de page « " + text + " » n'est pas valide : reprenez depuis la première page.");
    }
    query.apres_date = text.substr(0, 10);
    query.apres_id = id;
  }

  const auto limite = args.find("limite");
  if (limite != args.end() && !limite->is_null()) {
    if (!limite->is_number_integer()) return make_error("La taille de page doit être un nombre entier.");
    const std::int64_t wanted = limite->get<std::int64_t>();
    query.limite = static_cast<int>(std::clamp<std::int64_t>(wanted, 1, kMaxPageSize));
  }
  return query;
}

Result<core::WrittenJson> pieces_page(Session& db, const PageQuery& query) {
  // Only the filters asked for appear in the SQL, so the planner can walk
  // the matching (…, date, id) index backwards and stop after one page.
  // Every parameter is given (an unused one as an empty text or 0), so each
  // keeps one type whichever filters the text holds.
  std::string sql = kHeaderColumns;
  sql += "WHERE p.date >= ?1 AND p.date <= ?2";
  if (query.journal) sql += " AND p.journal = ?3";
  if (query.etat) sql += " AND p.etat = ?4";
  if (query.apres_date) sql += " AND (p.date, p.id) < (?5, ?6)";
  // Lines on the account or a sub-account: numbers from "401" up to, not
  // including, "401:" (":" sorts just after "9").
  if (query.compte) sql += engine_sql(db).account_range;
  sql += " ORDER BY p.date DESC, p.id DESC LIMIT ?9";
  const std::string compte = query.compte.value_or("");
  const std::string compte_end = compte + ":";
  const std::int64_t limit = query.limite + 1;  // one more tells whether a next page exists
  auto headers = db.query(sql, {query.du, query.au, query.journal.value_or(""), query.etat.value_or(""),
                                query.apres_date.value_or(""), query.apres_id, compte, compte_end, limit});
  if (!headers) return make_error(headers.error());
  Rows& h = **headers;

  core::JsonWriter out;
  out.reserve(static_cast<std::size_t>(query.limite) * 600);
  out.begin_object();
  out.key("pieces");
  out.begin_array();
  std::string last;  // the cursor of the last voucher written
  bool more = false;
  for (int count = 0;; ++count) {
    auto row = h.next();
    if (!row) return make_error(row.error());
    if (!*row) break;
    if (count == query.limite) {
      more = true;
      break;
    }
    if (auto written = write_piece(out, h, db); !written) return make_error(written.error());
    last = cursor(h.text(2), h.int64(0));
  }
  out.end_array();
  out.key("suivant");
  if (more) {
    out.string(last);
  } else {
    out.null();
  }
  out.end_object();
  return core::WrittenJson{out.take()};
}

Result<core::WrittenJson> pieces_page(sqlite3* db, const PageQuery& query) {
  store::sqlite::Session session(db);
  return pieces_page(session, query);
}

Result<core::WrittenJson> pieces_by_id(Session& db, const std::vector<std::int64_t>& ids, bool one) {
  const std::string sql = std::string(kHeaderColumns) + "WHERE p.id = ?1";
  core::JsonWriter out;
  if (!one) out.begin_array();
  for (std::int64_t id : ids) {
    auto header = db.query(sql, {id});
    if (!header) return make_error(header.error());
    auto row = (*header)->next();
    if (!row) return make_error(row.error());
    if (!*row) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
    if (auto written = write_piece(out, **header, db); !written) return make_error(written.error());
  }
  if (!one) out.end_array();
  return core::WrittenJson{out.take()};
}

}  // namespace ledger
