// The year-end closing (see closing.h).
#include "reports/closing.h"

#include "ledger/anchor.h"
#include "ledger/books.h"
#include "ledger/fold_check.h"
#include "ledger/engine_sql.h"
#include "core/arguments.h"
#include "core/calendar.h"
#include "reports/engine_sql.h"
#include "reports/ledger_totals.h"
#include "reports/layout.h"
#include "reports/statements.h"
#include "store/query.h"
#include "store/sqlite/session.h"

namespace reports {
namespace {

using core::year_end;
using core::year_start;
using Amount = std::int64_t;

// Runs a one-row integer query with the year, its first day and its last day bound as ?1, ?2 and
// ?3, and reads no row as 0. Every statement below takes these same three bindings. Placeholders
// that a statement does not need appear only in always-true comparisons such as ?1 = ?1.
Result<std::int64_t> single_integer(store::Session& db, const char* sql, int year) {
  auto value = store::query_one<std::int64_t>(db, sql, {std::int64_t{year}, year_start(year), year_end(year)},
                                              [](store::Query& row) { return row.integer(0); });
  if (!value) return value.failure();
  return value->value_or(0);
}

// Why the exercice cannot be closed, or nothing.
Result<std::string> refusal(store::Session& db, int year, const AccountTotals& totals) {
  const std::string n = std::to_string(year);
  // The checks run in a fixed order: already closed, an earlier open year with vouchers, drafts,
  // then imbalance. The first that applies is returned as a non-empty sentence. A failed read is
  // an error, and an empty string lets the closing go on.
  auto closed = single_integer(db, "SELECT CAST(EXISTS (SELECT 1 FROM exercices_clos WHERE annee = ?1 AND ?2 <> ?3) AS INTEGER)", year);
  if (!closed) return make_error(closed.error());
  if (*closed) return "L'exercice " + n + " est déjà clôturé.";
  // Finds the smallest year before 1 January N that has vouchers and is not in exercices_clos.
  // COALESCE turns an empty MIN into 0, meaning none. Example: closing 2026 with 2024 closed and
  // vouchers in 2025 gives "Clôturez d'abord l'exercice 2025."
  auto open_before = single_integer(
      db,
      "SELECT COALESCE(MIN(CAST(substr(date, 1, 4) AS INTEGER)), 0) FROM pieces"
      " WHERE date < ?2 AND ?1 = ?1 AND ?3 = ?3"
      " AND CAST(substr(date, 1, 4) AS INTEGER) NOT IN (SELECT annee FROM exercices_clos)",
      year);
  if (!open_before) return make_error(open_before.error());
  if (*open_before) return "Clôturez d'abord l'exercice " + std::to_string(*open_before) + ".";
  auto drafts = single_integer(
      db, "SELECT COUNT(*) FROM pieces WHERE etat = 'brouillard' AND date BETWEEN ?2 AND ?3 AND ?1 = ?1", year);
  if (!drafts) return make_error(drafts.error());
  if (*drafts) {
    // 1 draft gives "1 pièce reste"; 3 give "3 pièces restent".
    return std::to_string(*drafts) + (*drafts == 1 ? " pièce reste" : " pièces restent") +
           " en brouillard dans l'exercice " + n + " : validez-les ou supprimez-les avant la clôture.";
  }
  // Balance is judged on the totals passed in: the sum of every account's debit francs must equal
  // the sum of its credit francs.
  Amount debit = 0, credit = 0;
  for (const auto& [account, movement] : totals) debit += movement.debit.francs(), credit += movement.credit.francs();
  if (debit != credit) {
    return "Le journal de l'exercice " + n + " n'est pas équilibré (débit " + std::to_string(debit) + ", crédit " +
           std::to_string(credit) + ") : la clôture est refusée.";
  }
  return std::string();
}

// The refusal of a closing whose daily fold differs from the validated
// lines, naming the first day and account that differ.
std::string fold_refusal(int year, const ledger::FoldDifference& first) {
  return "Les soldes journaliers de l'exercice " + std::to_string(year) +
         " ne correspondent plus aux écritures validées (compte " + first.compte + " au " + first.date +
         ") : la clôture est refusée. Lancez la vérification du journal.";
}

std::optional<core::Fcfa> fcfa(Amount amount) { return core::Fcfa::of(amount); }

// The à-nouveaux: each balance-sheet account's balance on its own side,
// then the result on 131 or 139.
ledger::Piece opening_voucher(int year, const AccountTotals& totals, Amount result) {
  // The voucher is dated 1 January N+1 in journal AN. Example: an account with debit 150000 and
  // credit 40000 gets one line debiting 110000. A profit of 500000 is credited to 131, a loss of
  // 500000 is debited to 139, and a zero result adds no result line.
  ledger::Piece piece;
  piece.date = year_start(year + 1);
  piece.journal = "AN";
  piece.libelle = "À-nouveaux de l'exercice " + std::to_string(year);
  piece.reference = "Clôture " + std::to_string(year);
  const core::Fcfa zero;
  for (const auto& [account, movement] : totals) {
    const int cls = account_class(account);
    const Amount solde = movement.debit.francs() - movement.credit.francs();
    // Accounts outside classes 1 to 5 (the result accounts among them) and accounts with a zero
    // balance add no line; the result line below stands in for classes 6 and up.
    if (cls < 1 || cls > 5 || solde == 0) continue;
    piece.lignes.push_back({account, "Report à nouveau",
                            solde > 0 ? *fcfa(solde) : zero, solde < 0 ? *fcfa(-solde) : zero});
  }
  if (result > 0) piece.lignes.push_back({"131", "Résultat net : bénéfice", zero, *fcfa(result)});
  if (result < 0) piece.lignes.push_back({"139", "Résultat net : perte", *fcfa(-result), zero});
  return piece;
}

Result<Json> close_in(store::Session& db, int year) {
  // On a shared server, validations wait until the closing ends (and then
  // meet the closed year), so none slips into the year between the totals
  // read here and the year closed. SQLite's transaction holds the file.
  if (const std::string_view lock = ledger::engine_sql(db).lock_chain; !lock.empty()) {
    auto locked = db.exec(lock);
    if (!locked) return make_error("Impossible de lire le journal : " + locked.error());
  }
  // The totals come from the daily fold: a fold that is not the sum of the
  // validated lines would be sealed into the à-nouveaux.
  auto fold = ledger::fold_differences(db, ledger::Period{year_start(year), year_end(year)});
  if (!fold) return make_error("Impossible de lire le journal : " + fold.error());
  if (!fold->empty()) return make_error(fold_refusal(year, fold->front()));
  // The refusal checks run on these totals, so the balance test and the à-nouveaux both use the
  // same figures.
  auto totals = account_totals(db, {year_start(year), year_end(year), false});
  if (!totals) return make_error("Impossible de lire le journal : " + totals.error());
  auto why = refusal(db, year, *totals);
  if (!why) return make_error("Impossible de lire le journal : " + why.error());
  if (!why->empty()) return make_error(*why);

  // The result comes from the same totals. It is recorded even when no voucher is written.
  auto net = net_result(*totals);
  if (!net) return net.failure();
  const Amount result = net->francs();
  const ledger::Piece voucher = opening_voucher(year, *totals, result);
  Json numero = nullptr;
  // A voucher with fewer than two lines is not written, and piece stays null. For example, a year
  // with no balance-sheet balance and a zero result produces no lines at all.
  if (voucher.lignes.size() >= 2) {
    auto id = ledger::add_piece(db, voucher);
    if (!id) return make_error(id.error());
    // The voucher is validated right away, then its number is read back by id for the answer. If
    // no row is found, numero stays null.
    auto validated = ledger::validate(db, {*id});
    if (!validated) return make_error(validated.error());
    auto read = store::query_one<std::string>(db, "SELECT numero FROM pieces WHERE id = ?1", {*id},
                                              [](store::Query& row) { return row.text(0); });
    if (!read) return read.failure();
    if (*read) numero = **read;
  }
  // The year closed first: the result recorded refers to it.
  store::Query close(db, engine_sql(db).close_year);
  if (auto done = close.bind(year).run(); !done) return done.failure();
  // Records the year, the result in francs, and the AN voucher's number, or NULL when no voucher
  // was written.
  store::Query record(db, "INSERT INTO resultats_exercice (annee, resultat, piece_an) VALUES (?1, ?2, ?3)");
  record.bind(year).bind(result);
  if (numero.is_string()) {
    record.bind(numero.get<std::string>());
  } else {
    record.bind(nullptr);
  }
  if (auto done = record.run(); !done) return done.failure();
  return Json{{"exercice", year}, {"resultat", result}, {"piece", numero}};
}

}  // namespace

namespace any_engine {

Result<Json> cloturer_exercice(store::Session& db, const Json& args) {
  // The year is read before the transaction begins, so a bad argument opens nothing.
  auto year = core::args::exercice(args);
  if (!year) return make_error(year.error());
  auto transaction = store::Transaction::begin(db);
  if (!transaction) return make_error("Impossible de clôturer : " + transaction.error());
  auto closed = close_in(db, *year);
  if (!closed) return closed;  // the transaction's destructor undoes everything
  auto committed = transaction->commit();
  if (!committed) return make_error("Impossible de clôturer : " + committed.error());
  // Runs only after a successful commit, so a closing that was undone is never anchored.
  ledger::anchor_committed_chain(db);
  return closed;
}

}  // namespace any_engine

// Wraps the raw SQLite handle in a session for the engine-neutral version.
Result<Json> cloturer_exercice(sqlite3* db, const Json& args) {
  store::sqlite::Session session(db);
  return any_engine::cloturer_exercice(session, args);
}

}  // namespace reports
