// The year-end closing (see closing.h).
#include "ledger/closing.h"

#include <map>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "core/calendar.h"
#include "core/money.h"
#include "ledger/anchor.h"
#include "ledger/books.h"
#include "ledger/engine_sql.h"
#include "ledger/fold_check.h"
#include "store/query.h"

namespace ledger {
namespace {

using core::Fcfa;

// The exercice's validated lines; ?1 and ?2 are its first and last day. The
// sums are exact on both engines (numeric on PostgreSQL, integers on SQLite).
constexpr const char* kValidatedLines =
    " FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee'"
    " WHERE e.date BETWEEN ?1 AND ?2";

// The figures the closing writes, summed over the validated lines.
struct YearFigures {
  Fcfa debit, credit;                     // every line
  Fcfa result;                            // credits minus debits of classes 6, 7 and 8
  std::map<std::string, Fcfa> balances;  // classes 1 to 5, debit minus credit, by account (bytes)
};

Result<YearFigures> year_figures(store::Session& db, const std::string& du, const std::string& au) {
  YearFigures figures;
  store::Query totals(db, std::string("SELECT SUM(CAST(e.debit AS numeric)), SUM(CAST(e.credit AS numeric)),"
                                      " SUM(CASE WHEN substr(e.compte, 1, 1) IN ('6', '7', '8')"
                                      "  THEN CAST(e.credit AS numeric) - CAST(e.debit AS numeric) ELSE 0 END)") +
                              kValidatedLines);
  totals.bind(du).bind(au);
  auto row = totals.next();
  if (!row) return row.failure();
  Fcfa* const into[] = {&figures.debit, &figures.credit, &figures.result};
  for (int column = 0; *row && column < 3; ++column) {
    auto amount = totals.amount(column);
    if (!amount) return amount.failure();
    *into[column] = *amount;
  }
  auto balances = store::for_each_row(
      db,
      std::string("SELECT e.compte, SUM(CAST(e.debit AS numeric)) - SUM(CAST(e.credit AS numeric))") +
          kValidatedLines + " AND substr(e.compte, 1, 1) IN ('1', '2', '3', '4', '5') GROUP BY e.compte",
      {du, au}, [&](store::Query& row) -> Result<void> {
        auto solde = row.amount(1);
        if (!solde) return solde.failure();
        if (!solde->is_zero()) figures.balances[row.text(0)] = *solde;
        return {};
      });
  if (!balances) return balances.failure();
  return figures;
}

// Why the exercice cannot be closed, or "".
Result<std::string> refusal(store::Session& db, int year, const YearFigures& figures) {
  const std::string n = std::to_string(year);
  auto closed = store::exists(db, "SELECT 1 FROM exercices_clos WHERE annee = ?1", {std::int64_t{year}});
  if (!closed) return closed.failure();
  if (*closed) return "L'exercice " + n + " est déjà clôturé.";
  auto open_before = store::query_one<std::int64_t>(
      db,
      "SELECT COALESCE(MIN(CAST(substr(date, 1, 4) AS INTEGER)), 0) FROM pieces WHERE date < ?1"
      " AND CAST(substr(date, 1, 4) AS INTEGER) NOT IN (SELECT annee FROM exercices_clos)",
      {core::year_start(year)}, [](store::Query& row) { return row.integer(0); });
  if (!open_before) return open_before.failure();
  if (open_before->value_or(0) != 0) return "Clôturez d'abord l'exercice " + std::to_string(**open_before) + ".";
  auto drafts = store::query_one<std::int64_t>(
      db, "SELECT COUNT(*) FROM pieces WHERE etat = 'brouillard' AND date BETWEEN ?1 AND ?2",
      {core::year_start(year), core::year_end(year)}, [](store::Query& row) { return row.integer(0); });
  if (!drafts) return drafts.failure();
  if (const std::int64_t count = drafts->value_or(0); count != 0) {
    return std::to_string(count) + (count == 1 ? " pièce reste" : " pièces restent") + " en brouillard dans l'exercice " +
           n + " : validez-les ou supprimez-les avant la clôture.";
  }
  if (figures.debit != figures.credit) {
    return "Le journal de l'exercice " + n + " n'est pas équilibré (débit " + std::to_string(figures.debit.francs()) +
           ", crédit " + std::to_string(figures.credit.francs()) + ") : la clôture est refusée.";
  }
  return std::string();
}

// The refusal of a closing whose daily fold differs from the validated
// lines, naming the first day and account that differ.
std::string fold_refusal(int year, const FoldDifference& first) {
  return "Les soldes journaliers de l'exercice " + std::to_string(year) +
         " ne correspondent plus aux écritures validées (compte " + first.compte + " au " + first.date +
         ") : la clôture est refusée. Lancez la vérification du journal.";
}

// The à-nouveaux: each balance-sheet account's balance on its own side,
// then the result on 131 or 139.
Piece opening_voucher(int year, const YearFigures& figures) {
  Piece piece;
  piece.date = core::year_start(year + 1);
  piece.journal = "AN";
  piece.libelle = "À-nouveaux de l'exercice " + std::to_string(year);
  piece.reference = "Clôture " + std::to_string(year);
  const Fcfa zero;
  for (const auto& [account, solde] : figures.balances) {
    piece.lignes.push_back({account, "Report à nouveau", solde.is_negative() ? zero : solde,
                            solde.is_negative() ? *zero.minus(solde) : zero});
  }
  if (figures.result > zero) piece.lignes.push_back({"131", "Résultat net : bénéfice", zero, figures.result});
  if (figures.result.is_negative()) {
    piece.lignes.push_back({"139", "Résultat net : perte", *zero.minus(figures.result), zero});
  }
  return piece;
}

Result<Json> close_in(store::Session& db, int year, const ClosingCheck& check) {
  // On a shared server, validations wait until the closing ends (and then
  // meet the closed year), so none slips into the year between the figures
  // read here and the year closed. SQLite's transaction holds the file.
  if (const std::string_view lock = engine_sql(db).lock_chain; !lock.empty()) {
    auto locked = db.exec(lock);
    if (!locked) return make_error("Impossible de lire le journal : " + locked.error(), locked.failure().kind);
  }
  const std::string du = core::year_start(year), au = core::year_end(year);
  // A fold that is not the sum of the validated lines is refused: the
  // statements read the fold, so the books would disagree with them.
  auto fold = fold_differences(db, Period{du, au});
  if (!fold) return make_error("Impossible de lire le journal : " + fold.error(), fold.failure().kind);
  if (!fold->empty()) return make_error(fold_refusal(year, fold->front()));
  auto figures = year_figures(db, du, au);
  if (!figures) return make_error("Impossible de lire le journal : " + figures.error(), figures.failure().kind);
  auto why = refusal(db, year, *figures);
  if (!why) return make_error("Impossible de lire le journal : " + why.error(), why.failure().kind);
  if (!why->empty()) return make_error(*why);
  if (check) {
    auto elsewhere = check(db, year);
    if (!elsewhere) return make_error("Impossible de lire les documents : " + elsewhere.error(), elsewhere.failure().kind);
    if (!elsewhere->empty()) return make_error(*elsewhere);
  }

  const Piece voucher = opening_voucher(year, *figures);
  Json numero = nullptr;
  if (voucher.lignes.size() >= 2) {
    auto id = add_piece(db, voucher);
    if (!id) return id.failure();
    auto validated = validate(db, {*id});
    if (!validated) return validated.failure();
    auto number = store::query_one<std::string>(db, "SELECT numero FROM pieces WHERE id = ?1", {*id},
                                                [](store::Query& row) { return row.text(0); });
    if (!number) return number.failure();
    if (*number) numero = **number;
  }
  // The year closed first: the result recorded refers to it.
  if (auto closed = db.exec(engine_sql(db).close_year, {std::int64_t{year}}); !closed) return closed.failure();
  store::Query record(db, "INSERT INTO resultats_exercice (annee, resultat, piece_an) VALUES (?1, ?2, ?3)");
  record.bind(year).bind(figures->result.francs());
  if (numero.is_string()) {
    record.bind(numero.get<std::string>());
  } else {
    record.bind(nullptr);
  }
  if (auto done = record.run(); !done) return done.failure();
  return Json{{"exercice", year}, {"resultat", figures->result.francs()}, {"piece", numero}};
}

}  // namespace

Result<Json> cloturer_exercice(store::Session& db, const Json& args) { return cloturer_exercice(db, args, {}); }

Result<Json> cloturer_exercice(store::Session& db, const Json& args, const ClosingCheck& check) {
  auto year = core::args::exercice(args);
  if (!year) return year.failure();
  auto transaction = store::Transaction::begin(db);
  if (!transaction) return make_error("Impossible de clôturer : " + transaction.error(), transaction.failure().kind);
  auto closed = close_in(db, *year, check);
  if (!closed) return closed;  // the transaction's destructor undoes everything
  auto committed = transaction->commit();
  if (!committed) return make_error("Impossible de clôturer : " + committed.error(), committed.failure().kind);
  anchor_committed_chain(db);
  return closed;
}

}  // namespace ledger
