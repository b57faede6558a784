/*
 * Checks a voucher in two passes and formats francs for the messages. piece_errors looks only at
 * the record: the date, the journal code, at least two lines, each line's amounts and account,
 * then the totals. books_errors consults the database: closed exercices, the journaux table and
 * the chart of accounts. check_piece runs both and joins every message into one refusal, so the
 * page sees all problems at once. check_date and check_operation_date apply the closed-year rule
 * alone, and stored_amount turns a double into Fcfa with refusals.
 */
#include "ledger/rules.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "core/calendar.h"
#include "store/query.h"

namespace ledger {

namespace {

using core::Fcfa;

std::string line_prefix(std::size_t line) { return "Ligne " + std::to_string(line) + " : "; }

bool known_journal(std::string_view code) {
  for (const auto& journal : kJournaux) {
    if (code == journal[0]) return true;
  }
  return false;
}

std::string unknown_journal(const std::string& code) {
  return "Le journal « " + code + " » n'existe pas (AC, VT, BQ, CA, OD ou AN).";
}

std::string invalid_date(std::string_view date) {
  return "La date « " + std::string(date) + " » n'est pas une date valide (AAAA-MM-JJ).";
}

// The line's own errors: its amounts, then its account.
void add_line_errors(std::vector<std::string>& errors, const Ligne& ligne, std::size_t line) {
  // The else-if chain gives a line at most one amount error; a missing account can add a second.
  if (ligne.debit.is_negative() || ligne.credit.is_negative()) {
    errors.push_back(line_prefix(line) + "un montant ne peut pas être négatif.");
  } else if (!ligne.debit.is_zero() && !ligne.credit.is_zero()) {
    errors.push_back(line_prefix(line) + "une ligne porte soit un débit, soit un crédit, pas les deux.");
  } else if (ligne.debit.is_zero() && ligne.credit.is_zero()) {
    errors.push_back(line_prefix(line) + "une ligne doit porter un débit ou un crédit.");
  }
  if (ligne.compte.empty()) errors.push_back(line_prefix(line) + "choisissez un compte.");
}

// The totals' error: beyond 2^53, or unbalanced; nothing when they balance.
std::optional<std::string> totals_error(const std::vector<Ligne>& lignes) {
  Fcfa debit, credit;
  for (const Ligne& ligne : lignes) {
    auto new_debit = debit.plus(ligne.debit);
    auto new_credit = credit.plus(ligne.credit);
    // When either sum cannot be formed, the loop stops and reports the maximum instead of an
    // imbalance.
    if (!new_debit || !new_credit) {
      return "Les totaux de la pièce dépassent le maximum admis (" + format_francs(*Fcfa::of(Fcfa::kMax)) + " FCFA).";
    }
    debit = *new_debit;
    credit = *new_credit;
  }
  if (debit == credit) return std::nullopt;
  // The smaller total is taken from the larger: debit 150000, credit 100000 gives "écart 50 000".
  // "?" is shown if minus gives nothing.
  auto gap = debit > credit ? debit.minus(credit) : credit.minus(debit);
  return "Pièce déséquilibrée : débit " + format_francs(debit) + " FCFA, crédit " + format_francs(credit) +
         " FCFA (écart " + (gap ? format_francs(*gap) : std::string("?")) + " FCFA).";
}

// The latest closed exercice, or nothing when none is closed.
Result<std::optional<std::int64_t>> latest_closed_year(store::Session& db) {
  // max() over an empty table still gives one row with NULL, and value_or folds both that case and
  // a missing row into none closed.
  auto latest = store::query_one<std::optional<std::int64_t>>(
      db, "SELECT max(annee) FROM exercices_clos", {}, [](store::Query& row) { return row.optional_integer(0); });
  if (!latest) return latest.failure();
  return latest->value_or(std::nullopt);
}

// "01/01/2027": the first day after the closed exercice `year`.
std::string first_open_day(std::int64_t year) { return "01/01/" + std::to_string(year + 1); }

// Why `date` (a valid date) is in a closed exercice, or nothing.
Result<std::optional<std::string>> closed_year_error(store::Session& db, std::string_view date) {
  // The date is already valid, so its first four characters are the year.
  const std::string year(date.substr(0, 4));
  // A closed year refuses its own dates. Otherwise any year before the latest closed one is
  // refused: with only 2025 closed, 2024-06-30 gives "avant le 01/01/2026", while a date in 2026
  // passes.
  auto closed = store::exists(db, "SELECT 1 FROM exercices_clos WHERE annee = CAST(?1 AS INTEGER)", {year});
  if (!closed) return closed.failure();
  if (*closed) {
    return std::optional<std::string>("L'exercice " + year + " est clos : aucune pièce ne peut plus y être datée.");
  }
  auto latest = latest_closed_year(db);
  if (!latest) return latest.failure();
  if (*latest && std::stoll(year) < **latest) {
    return std::optional<std::string>("L'exercice " + std::to_string(**latest) +
                                      " est clos : aucune pièce ne peut plus être datée avant le " +
                                      first_open_day(**latest) + ".");
  }
  return std::optional<std::string>();
}

// Why the line's account cannot take it, or nothing.
Result<std::optional<std::string>> account_error(store::Session& db, const Ligne& ligne, std::size_t line) {
  // No row means the account is unknown. A number of length 1 is a class, e.g. "4"; "401" passes.
  auto length = store::query_one<std::int64_t>(db, "SELECT length(numero) FROM comptes WHERE numero = ?1",
                                               {ligne.compte}, [](store::Query& row) { return row.integer(0); });
  if (!length) return length.failure();
  if (!*length) {
    return std::optional<std::string>(line_prefix(line) + "le compte " + ligne.compte +
                                      " n'existe pas dans le plan comptable.");
  }
  if (**length == 1) {
    return std::optional<std::string>(line_prefix(line) + "le compte " + ligne.compte +
                                      " est une classe ; choisissez un compte de cette classe.");
  }
  return std::optional<std::string>();
}

}  // namespace

std::string format_francs(Fcfa amount) {
  // Spaces go before each group of three counted from the right: 1500000 has 7 digits, so spaces
  // fall before indices 1 and 4, giving "1 500 000". A negative amount gets a leading "-".
  const std::string digits = std::to_string(amount.francs() < 0 ? -amount.francs() : amount.francs());
  std::string out = amount.is_negative() ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

std::vector<std::string> piece_errors(const Piece& piece) {
  std::vector<std::string> errors;
  if (!core::is_valid_date(piece.date)) errors.push_back(invalid_date(piece.date));
  if (!known_journal(piece.journal)) errors.push_back(unknown_journal(piece.journal));
  if (piece.lignes.size() < 2) errors.push_back("Une pièce doit comporter au moins deux lignes.");
  for (std::size_t i = 0; i < piece.lignes.size(); ++i) add_line_errors(errors, piece.lignes[i], i + 1);
  if (auto totals = totals_error(piece.lignes)) errors.push_back(std::move(*totals));
  return errors;
}

Result<std::vector<std::string>> books_errors(store::Session& db, const Piece& piece) {
  std::vector<std::string> errors;
  // The database is asked only about a date or journal that passed the shape checks, so one
  // problem is not reported twice. A code listed in kJournaux but missing from the journaux table
  // is still refused.
  if (core::is_valid_date(piece.date)) {
    auto closed = closed_year_error(db, piece.date);
    if (!closed) return closed.failure();
    if (*closed) errors.push_back(std::move(**closed));
  }
  if (known_journal(piece.journal)) {
    auto journal = store::exists(db, "SELECT 1 FROM journaux WHERE code = ?1", {piece.journal});
    if (!journal) return journal.failure();
    if (!*journal) errors.push_back(unknown_journal(piece.journal));
  }
  for (std::size_t i = 0; i < piece.lignes.size(); ++i) {
    // An empty account was already reported by add_line_errors.
    if (piece.lignes[i].compte.empty()) continue;
    auto account = account_error(db, piece.lignes[i], i + 1);
    if (!account) return account.failure();
    if (*account) errors.push_back(std::move(**account));
  }
  return errors;
}

std::string joined(const std::vector<std::string>& errors) {
  std::string text;
  // Messages are joined by single spaces, in the order given.
  for (const std::string& error : errors) text += (text.empty() ? "" : " ") + error;
  return text;
}

// The record's errors come first, then the books' errors. A database failure is returned as is, in
// place of the list.
Result<void> check_piece(store::Session& db, const Piece& piece) {
  std::vector<std::string> errors = piece_errors(piece);
  auto in_books = books_errors(db, piece);
  if (!in_books) return in_books.failure();
  errors.insert(errors.end(), in_books->begin(), in_books->end());
  if (errors.empty()) return {};
  return make_error(joined(errors));
}

Result<void> check_date(store::Session& db, std::string_view date) {
  if (!core::is_valid_date(date)) return make_error(invalid_date(date));
  auto closed = closed_year_error(db, date);
  if (!closed) return closed.failure();
  if (*closed) return make_error(std::move(**closed));
  return {};
}

Result<void> check_operation_date(store::Session& db, std::string_view date) {
  if (!core::is_valid_date(date)) return make_error(invalid_date(date));
  auto latest = latest_closed_year(db);
  if (!latest) return latest.failure();
  // Refuses the same years as closed_year_error, because the latest closed year is the highest
  // one. It needs one query and gives one message naming the latest year.
  if (*latest && std::stoll(std::string(date.substr(0, 4))) <= **latest) {
    return make_error("L'exercice " + std::to_string(**latest) +
                      " est clos : aucune opération ne peut plus être datée avant le " + first_open_day(**latest) + ".");
  }
  return {};
}

Result<Fcfa> stored_amount(double value, std::size_t line) {
  // A finite negative is refused first, so -5.0 gets the negative message rather than a
  // whole-number one.
  if (std::isfinite(value) && value < 0) return make_error(line_prefix(line) + "un montant ne peut pas être négatif.");
  auto amount = Fcfa::from_double(value);
  if (amount) return *amount;
  // A finite value within range that from_double does not take is printed with %.15g (12.5 stays
  // 12.5). Infinities, NaN and values beyond kMax get the maximum message.
  if (std::isfinite(value) && std::abs(value) <= static_cast<double>(Fcfa::kMax)) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return make_error(line_prefix(line) + "le montant " + text + " n'est pas un nombre entier de francs.");
  }
  return make_error(line_prefix(line) + "le montant dépasse le maximum admis (" +
                    format_francs(*Fcfa::of(Fcfa::kMax)) + " FCFA).");
}

}  // namespace ledger
