// Vouchers as the page reads them, written straight from the rows:
//
//   {id, numero, date, journal, libelle, reference, etat, valide_le,
//    contrepasse, contrepassee_par,
//    lignes: [{compte, intitule, libelle, debit, credit}],
//    total_debit, total_credit}
//
// Whole amounts are JSON integers; a fraction left by add_ecriture in a
// draft is written as the number it is, so the page sees what is stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/json_writer.h"
#include "core/result.h"
#include "store/session.h"

namespace ledger {

inline constexpr int kDefaultPageSize = 50;
inline constexpr int kMaxPageSize = 200;

// One page of the journal: vouchers dated du..au (either open when empty),
// optionally of one journal, one state, or with a line on an account or one
// of its sub-accounts (`compte` is a number prefix), or matching a search,
// newest first (date, then id, descending), starting after the cursor
// `apres`.
//
// The search finds a text in the voucher's number, label or reference or in
// a line's label (in either case, as the engine folds letters; "%" and "_"
// are plain characters), and, when the text reads as a whole number of francs
// ("150 000", "150000", "150 000 FCFA"), a line of that amount too.
struct Search {
  std::string pattern;  // for LIKE lower(…) ESCAPE '\': escaped, in %…%
  std::optional<std::int64_t> montant;
};

struct PageQuery {
  std::string du;
  std::string au;
  std::optional<std::string> journal;
  std::optional<std::string> compte;
  std::optional<std::string> etat;
  std::optional<Search> recherche;
  std::optional<std::string> apres_date;
  std::int64_t apres_id = 0;
  int limite = kDefaultPageSize;
};

// The filters as the page sends them, {du?, au?, journal?, compte?, etat?,
// recherche?, apres?, limite?}, each read on its own (null or "" is
// absent; recherche at most 100 characters, blank is absent): the bounds
// are days from 0001-01-01 (core::args::period_bound), compte is digits,
// etat is "brouillard" or "validee", limite an integer. French refusals for
// a value of the wrong kind.
struct PageFilters {
  std::optional<std::string> du, au, journal, compte, etat, recherche, apres;
  std::optional<std::int64_t> limite;
};
Result<PageFilters> read_page_filters(const Json& args);

// The page asked for by `filters`: open bounds where none is given, the
// period in order, the cursor `apres` ("<date>~<id>") taken apart, limite
// clamped to 1..200. Refuses an inverted period or a cursor of another
// shape. Reads nothing.
Result<PageQuery> page_query(const PageFilters& filters);

// read_page_filters, then page_query.
Result<PageQuery> page_query_from_json(const Json& args);

// {pieces: [...], suivant: null | cursor}: the cursor, passed back as
// `apres`, asks for the page that follows.
Result<core::WrittenJson> pieces_page(store::Session& db, const PageQuery& query);

// The vouchers `ids`, in that order: one object when `one`, else an array.
Result<core::WrittenJson> pieces_by_id(store::Session& db, const std::vector<std::int64_t>& ids, bool one);

}  // namespace ledger
