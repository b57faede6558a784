#include "ledger/listing.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/arguments.h"
#include "core/calendar.h"
#include "core/money.h"
#include "ledger/engine_sql.h"
#include "store/query.h"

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

// A column of a voucher's lines as the page shows it: each amount and the
// total in whole francs; a line holding something else (a fraction left by
// add_ecriture in a draft) is shown as the number it is, and so is the total
// it enters.
class ShownColumn {
 public:
  // Writes the amount of `column` in the current line and adds it.
  void write_line(core::JsonWriter& out, const store::Query& line, int column) {
    auto amount = line.amount(column);
    const double stored = line.real(column);  // shown only when not whole francs
    stored_ += stored;
    if (amount && whole_) whole_ = whole_->plus(*amount);
    if (!amount) whole_.reset();
    if (amount) {
      out.integer(amount->francs());
    } else {
      out.number(stored);
    }
  }
  void write_total(core::JsonWriter& out) const {
    if (whole_) {
      out.integer(whole_->francs());
    } else {
      out.number(stored_);
    }
  }

 private:
  std::optional<core::Fcfa> whole_ = core::Fcfa();
  double stored_ = 0;
};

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
  if (!text) return text.failure();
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
  if (!cle) return cle.failure();
  ShownColumn debit, credit;
  out.key("lignes");
  out.begin_array();
  auto lines = store::for_each_row(db, kLines, {*cle}, [&](store::Query& line) -> Result<void> {
    out.begin_object();
    static constexpr const char* kLineTexts[] = {"compte", "intitule", "libelle"};
    for (int i = 0; i < 3; ++i) {
      out.key(kLineTexts[i]);
      if (auto written = write_text(out, line.rows(), i); !written) return written;
    }
    out.key("debit");
    debit.write_line(out, line, 3);
    out.key("credit");
    credit.write_line(out, line, 4);
    out.end_object();
    return {};
  });
  if (!lines) return lines;
  out.end_array();
  out.key("total_debit");
  debit.write_total(out);
  out.key("total_credit");
  credit.write_total(out);
  out.end_object();
  return {};
}

Result<std::optional<std::string>> optional_text_arg(const Json& args, const char* key, const char* what) {
  const Json* value = core::args::optional(args, key);
  if (value == nullptr) return std::optional<std::string>();
  if (!value->is_string()) return make_error(std::string("Le filtre ") + what + " doit être un texte.");
  if (value->get_ref<const std::string&>().empty()) return std::optional<std::string>();
  return std::optional<std::string>(value->get<std::string>());
}

// A bound of the period: absent, or a day from 0001-01-01.
Result<std::optional<std::string>> bound_arg(const Json& args, const char* key, const char* label) {
  const Json* value = core::args::optional(args, key);
  if (value == nullptr || (value->is_string() && value->get_ref<const std::string&>().empty())) {
    return std::optional<std::string>();
  }
  auto bound = core::args::period_bound(*value, label);
  if (!bound) return bound.failure();
  return std::optional<std::string>(std::move(*bound));
}

std::string cursor(std::string_view date, std::int64_t id) { return std::string(date) + "~" + std::to_string(id); }

// The cursor "<date>~<id>" taken apart, or nothing for a text of another shape.
std::optional<std::pair<std::string, std::int64_t>> parse_cursor(const std::string& text) {
  const auto tilde = text.find('~');
  if (tilde != 10 || !core::is_valid_date(text.substr(0, 10))) return std::nullopt;
  std::int64_t id = 0;
  const auto parsed = std::from_chars(text.data() + tilde + 1, text.data() + text.size(), id);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || id <= 0) return std::nullopt;
  return std::make_pair(text.substr(0, 10), id);
}

constexpr std::size_t kLongestSearch = 100;

// `text` without its spaces (the grouping ones included: U+00A0, U+202F)
// and without a trailing "FCFA" or "F": the whole number of francs it
// reads as, if it does.
std::optional<std::int64_t> amount_in(std::string_view text) {
  std::string digits;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i, 2) == "\xC2\xA0") {
      i += 2;
    } else if (text.substr(i, 3) == "\xE2\x80\xAF") {
      i += 3;
    } else {
      digits += text[i++];
    }
  }
  for (std::string_view unit : {"FCFA", "F"}) {
    if (digits.size() > unit.size() && digits.ends_with(unit)) digits.resize(digits.size() - unit.size());
  }
  if (digits.empty() || digits.size() > 15 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(digits);
}

// The search for `text` (see Search): the engine lowers both sides of LIKE
// alike, so only the pattern's special characters are escaped here.
Search search_for(std::string_view text) {
  Search search;
  search.pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') search.pattern += '\\';
    search.pattern += c;
  }
  search.pattern += '%';
  search.montant = amount_in(text);
  return search;
}

}  // namespace

Result<PageFilters> read_page_filters(const Json& args) {
  if (!args.is_object()) return make_error("Les filtres du journal doivent être un objet.");
  PageFilters filters;
  for (auto [key, label, into] : {std::tuple{"du", "La date de début (du)", &filters.du},
                                  std::tuple{"au", "La date de fin (au)", &filters.au}}) {
    auto bound = bound_arg(args, key, label);
    if (!bound) return bound.failure();
    *into = std::move(*bound);
  }
  for (auto [key, what, into] : {std::tuple{"journal", "journal", &filters.journal},
                                 std::tuple{"compte", "compte", &filters.compte},
                                 std::tuple{"etat", "état", &filters.etat},
                                 std::tuple{"recherche", "recherche", &filters.recherche},
                                 std::tuple{"apres", "apres", &filters.apres}}) {
    auto text = optional_text_arg(args, key, what);
    if (!text) return text.failure();
    *into = std::move(*text);
  }
  if (filters.compte && filters.compte->find_first_not_of("0123456789") != std::string::npos) {
    return make_error("Le filtre de compte doit être un numéro de compte (des chiffres).");
  }
  if (filters.recherche) {
    const auto first = filters.recherche->find_first_not_of(" \t");
    if (first == std::string::npos) {
      filters.recherche.reset();
    } else {
      const auto last = filters.recherche->find_last_not_of(" \t");
      *filters.recherche = filters.recherche->substr(first, last - first + 1);
      if (filters.recherche->size() > kLongestSearch) {
        return make_error("La recherche du journal est limitée à 100 caractères.");
      }
    }
  }
  if (filters.etat && *filters.etat != "brouillard" && *filters.etat != "validee") {
    return make_error("L'état d'une pièce est « brouillard » ou « validee ».");
  }
  if (const Json* limite = core::args::optional(args, "limite")) {
    if (!limite->is_number_integer()) return make_error("La taille de page doit être un nombre entier.");
    filters.limite = limite->get<std::int64_t>();
  }
  return filters;
}

Result<PageQuery> page_query(const PageFilters& filters) {
  PageQuery query;
  query.du = filters.du.value_or("0000-00-00");
  query.au = filters.au.value_or("9999-99-99");
  if (query.du > query.au) return make_error("La période est inversée : « du » est après « au ».");
  query.journal = filters.journal;
  query.compte = filters.compte;
  query.etat = filters.etat;
  if (filters.recherche) query.recherche = search_for(*filters.recherche);
  if (filters.apres) {
    auto parsed = parse_cursor(*filters.apres);
    if (!parsed) {
      return make_error("Le repère de page « " + *filters.apres +
                        " » n'est pas valide : reprenez depuis la première page.");
    }
    query.apres_date = std::move(parsed->first);
    query.apres_id = parsed->second;
  }
  if (filters.limite) query.limite = static_cast<int>(std::clamp<std::int64_t>(*filters.limite, 1, kMaxPageSize));
  return query;
}

Result<PageQuery> page_query_from_json(const Json& args) {
  auto filters = read_page_filters(args);
  if (!filters) return filters.failure();
  return page_query(*filters);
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
  if (query.recherche) {
    sql += " AND (lower(p.numero) LIKE lower(?10) ESCAPE '\\' OR lower(p.libelle) LIKE lower(?10) ESCAPE '\\'"
           " OR lower(p.reference) LIKE lower(?10) ESCAPE '\\' OR EXISTS (SELECT 1 FROM ecritures e"
           " WHERE e.piece = p.cle AND (lower(e.libelle) LIKE lower(?10) ESCAPE '\\'";
    if (query.recherche->montant) sql += " OR e.debit = ?11 OR e.credit = ?11";
    sql += ")))";
  }
  sql += " ORDER BY p.date DESC, p.id DESC LIMIT ?9";
  const std::string compte = query.compte.value_or("");
  const std::string compte_end = compte + ":";
  const std::int64_t limit = query.limite + 1;  // one more tells whether a next page exists
  store::Query headers(db, sql);
  headers.bind(query.du).bind(query.au).bind(query.journal.value_or("")).bind(query.etat.value_or(""));
  headers.bind(query.apres_date.value_or("")).bind(query.apres_id).bind(compte).bind(compte_end).bind(limit);
  if (query.recherche) {
    headers.bind(query.recherche->pattern);
    if (query.recherche->montant) headers.bind(*query.recherche->montant);
  }

  core::JsonWriter out;
  out.reserve(static_cast<std::size_t>(query.limite) * 600);
  out.begin_object();
  out.key("pieces");
  out.begin_array();
  std::string last;  // the cursor of the last voucher written
  bool more = false;
  for (int count = 0;; ++count) {
    auto row = headers.next();
    if (!row) return row.failure();
    if (!*row) break;
    if (count == query.limite) {
      more = true;
      break;
    }
    if (auto written = write_piece(out, headers.rows(), db); !written) return written.failure();
    last = cursor(headers.text_view(2), headers.integer(0));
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

Result<core::WrittenJson> pieces_by_id(Session& db, const std::vector<std::int64_t>& ids, bool one) {
  const std::string sql = std::string(kHeaderColumns) + "WHERE p.id = ?1";
  core::JsonWriter out;
  if (!one) out.begin_array();
  for (std::int64_t id : ids) {
    store::Query header(db, sql);
    header.bind(id);
    auto row = header.next();
    if (!row) return row.failure();
    if (!*row) return make_error("La pièce " + std::to_string(id) + " n'existe pas.");
    if (auto written = write_piece(out, header.rows(), db); !written) return written.failure();
  }
  if (!one) out.end_array();
  return core::WrittenJson{out.take()};
}

}  // namespace ledger
