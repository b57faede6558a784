#include "ledger/rules.h"

#include "core/calendar.h"

#include <cmath>
#include <cstdio>


namespace ledger {

namespace {

using core::Fcfa;

// The first column of the first row `sql` gives for the one text parameter
// `value`, or nothing when it gives no row. Fails with the engine's text.
Result<std::optional<std::int64_t>> lookup(store::Session& db, std::string_view sql, std::string_view value) {
  auto rows = db.query(sql, {value});
  if (!rows) return make_error(rows.error());
  auto row = (*rows)->next();
  if (!row) return make_error(row.error());
  if (!*row) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>((*rows)->int64(0));
}

std::string line_prefix(std::size_t line) { return "Ligne " + std::to_string(line) + " : "; }

Result<void> check_line(store::Session& db, const Ligne& ligne, std::size_t line) {
  if (ligne.debit.is_negative() || ligne.credit.is_negative()) {
    return make_error(line_prefix(line) + "un montant ne peut pas être négatif.");
  }
  if (!ligne.debit.is_zero() && !ligne.credit.is_zero()) {
    return make_error(line_prefix(line) + "une ligne porte soit un débit, soit un crédit, pas les deux.");
  }
  if (ligne.debit.is_zero() && ligne.credit.is_zero()) {
    return make_error(line_prefix(line) + "une ligne doit porter un débit ou un crédit.");
  }
  if (ligne.compte.empty()) return make_error(line_prefix(line) + "choisissez un compte.");
  auto length = lookup(db, "SELECT length(numero) FROM comptes WHERE numero = ?1", ligne.compte);
  if (!length) return make_error(length.error());
  if (!*length) {
    return make_error(line_prefix(line) + "le compte " + ligne.compte + " n'existe pas dans le plan comptable.");
  }
  if (**length == 1) {
    return make_error(line_prefix(line) + "le compte " + ligne.compte +
                      " est une classe ; choisissez un compte de cette classe.");
  }
  return {};
}

}  // namespace

bool is_valid_date(std::string_view date) { return core::is_valid_date(date); }

bool is_calendar_day(std::string_view date) { return core::is_calendar_day(date); }

std::string format_francs(Fcfa amount) {
  const std::string digits = std::to_string(amount.francs() < 0 ? -amount.francs() : amount.francs());
  std::string out = amount.is_negative() ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

namespace {

// The latest closed exercice, or nothing when none is closed.
Result<std::optional<std::int64_t>> latest_closed_year(store::Session& db) {
  auto rows = db.query("SELECT max(annee) FROM exercices_clos", {});
  if (!rows) return make_error(rows.error());
  auto row = (*rows)->next();
  if (!row) return make_error(row.error());
  if (!*row || (*rows)->is_null(0)) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>((*rows)->int64(0));
}

// "01/01/2027": the first day after the closed exercice `year`.
std::string first_open_day(std::int64_t year) { return "01/01/" + std::to_string(year + 1); }

}  // namespace

Result<void> check_date(store::Session& db, std::string_view date) {
  if (!is_valid_date(date)) {
    return make_error("La date « " + std::string(date) + " » n'est pas une date valide (AAAA-MM-JJ).");
  }
  auto closed = lookup(db, "SELECT annee FROM exercices_clos WHERE annee = CAST(?1 AS INTEGER)", date.substr(0, 4));
  if (!closed) return make_error(closed.error());
  if (*closed) {
    return make_error("L'exercice " + std::string(date.substr(0, 4)) +
                      " est clos : aucune pièce ne peut plus y être datée.");
  }
  auto latest = latest_closed_year(db);
  if (!latest) return make_error(latest.error());
  if (*latest && std::stoll(std::string(date.substr(0, 4))) < **latest) {
    return make_error("L'exercice " + std::to_string(**latest) + " est clos : aucune pièce ne peut plus être datée avant le " +
                      first_open_day(**latest) + ".");
  }
  return {};
}

Result<void> check_operation_date(store::Session& db, std::string_view date) {
  if (!is_valid_date(date)) {
    return make_error("La date « " + std::string(date) + " » n'est pas une date valide (AAAA-MM-JJ).");
  }
  auto latest = latest_closed_year(db);
  if (!latest) return make_error(latest.error());
  if (*latest && std::stoll(std::string(date.substr(0, 4))) <= **latest) {
    return make_error("L'exercice " + std::to_string(**latest) +
                      " est clos : aucune opération ne peut plus être datée avant le " + first_open_day(**latest) + ".");
  }
  return {};
}

Result<void> check_piece(store::Session& db, const Piece& piece) {
  if (auto dated = check_date(db, piece.date); !dated) return dated;
  auto journal = lookup(db, "SELECT 1 FROM journaux WHERE code = ?1", piece.journal);
  if (!journal) return make_error(journal.error());
  if (!*journal) {
    return make_error("Le journal « " + piece.journal + " » n'existe pas (AC, VT, BQ, CA, OD ou AN).");
  }
  if (piece.lignes.size() < 2) return make_error("Une pièce doit comporter au moins deux lignes.");
  Fcfa debit, credit;
  for (std::size_t i = 0; i < piece.lignes.size(); ++i) {
    const Ligne& ligne = piece.lignes[i];
    if (auto checked = check_line(db, ligne, i + 1); !checked) return checked;
    auto new_debit = debit.plus(ligne.debit);
    auto new_credit = credit.plus(ligne.credit);
    if (!new_debit || !new_credit) {
      return make_error("Les totaux de la pièce dépassent le maximum admis (" + format_francs(*Fcfa::of(Fcfa::kMax)) +
                        " FCFA).");
    }
    debit = *new_debit;
    credit = *new_credit;
  }
  if (debit != credit) {
    const Fcfa gap = debit > credit ? *debit.minus(credit) : *credit.minus(debit);
    return make_error("Pièce déséquilibrée : débit " + format_francs(debit) + " FCFA, crédit " +
                      format_francs(credit) + " FCFA (écart " + format_francs(gap) + " FCFA).");
  }
  return {};
}

Result<Fcfa> stored_amount(double value, std::size_t line) {
  if (std::isfinite(value) && value < 0) return make_error(line_prefix(line) + "un montant ne peut pas être négatif.");
  auto amount = Fcfa::from_double(value);
  if (amount) return *amount;
  if (std::isfinite(value) && std::abs(value) <= static_cast<double>(Fcfa::kMax)) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return make_error(line_prefix(line) + "le montant " + text + " n'est pas un nombre entier de francs.");
  }
  return make_error(line_prefix(line) + "le montant dépasse le maximum admis (" +
                    format_francs(*Fcfa::of(Fcfa::kMax)) + " FCFA).");
}

}  // namespace ledger
