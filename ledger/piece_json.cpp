/*
 * Turns the page's JSON into a Piece and voucher ids, stopping at the first wrong field with a
 * French refusal. piece_from_json reads the header texts, then each line through optional_text and
 * amount_from_json. It checks no balance, journal or account, which rules.cpp does afterwards.
 * Integer amounts are bounded here by Fcfa::kMax; a JSON float goes to stored_amount in rules.cpp.
 */
#include "ledger/piece_json.h"

#include <cmath>
#include <cstdio>

#include "core/arguments.h"
#include "ledger/rules.h"

namespace ledger {

namespace {

using core::Fcfa;

// An optional text member of `object`: absent or null is empty.
Result<std::string> optional_text(const Json& object, const char* key, const std::string& what) {
  // A value that is present but is not a string is refused by text_from_json, e.g. libelle 12
  // gives "Le champ libellé de la pièce doit être un texte."
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::string();
  return text_from_json(*it, what);
}

Result<std::string> required_text(const Json& object, const char* key, const std::string& what) {
  const auto it = object.find(key);
  // An absent date gives "Indiquez la date de la pièce."; an empty string passes here and is left
  // to the date rule.
  if (it == object.end() || it->is_null()) return make_error("Indiquez " + what + ".");
  return text_from_json(*it, what);
}

// One amount of line `line`: absent or null is 0.
Result<Fcfa> amount_from_json(const Json& object, const char* key, std::size_t line) {
  // line is 1-based, as the page numbers lines.
  const std::string prefix = "Ligne " + std::to_string(line) + " : ";
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return Fcfa();
  const Json& value = *it;
  // Tested before is_number_integer, which is also true for unsigned values. A value above kMax,
  // even one beyond int64, becomes kMax + 1 before any cast, so that Fcfa::of refuses it with the
  // maximum message.
  if (value.is_number_unsigned()) {
    auto amount = Fcfa::of(value.get<std::uint64_t>() > static_cast<std::uint64_t>(Fcfa::kMax)
                               ? Fcfa::kMax + 1
                               : static_cast<std::int64_t>(value.get<std::uint64_t>()));
    if (!amount) return make_error(prefix + "le montant dépasse le maximum admis (" + format_francs(*Fcfa::of(Fcfa::kMax)) + " FCFA).");
    return *amount;
  }
  if (value.is_number_integer()) {
    // A negative is refused before Fcfa::of, so it gets its own message rather than the maximum
    // one.
    if (value.get<std::int64_t>() < 0) return make_error(prefix + "un montant ne peut pas être négatif.");
    auto amount = Fcfa::of(value.get<std::int64_t>());
    if (!amount) return make_error(prefix + "le montant dépasse le maximum admis (" + format_francs(*Fcfa::of(Fcfa::kMax)) + " FCFA).");
    return *amount;
  }
  // Strings, booleans, arrays and objects reach the last refusal, which names the key: "le debit
  // doit être un nombre entier de francs."
  if (value.is_number_float()) return stored_amount(value.get<double>(), line);
  return make_error(prefix + "le " + std::string(key) + " doit être un nombre entier de francs.");
}

}  // namespace

Result<std::string> text_from_json(const Json& value, const std::string& what) {
  if (!value.is_string()) return make_error("Le champ " + what + " doit être un texte.");
  return value.get<std::string>();
}

Result<std::int64_t> id_from_json(const Json& value) { return core::args::id(value, "La pièce"); }

Result<std::vector<std::int64_t>> ids_from_json(const Json& value) {
  // A non-array and an empty array are both refused. Items are read in order, the first bad id
  // ends the read with its message, and duplicates are kept.
  if (!value.is_array() || value.empty()) return make_error("Choisissez au moins une pièce.");
  std::vector<std::int64_t> ids;
  for (const Json& item : value) {
    auto id = id_from_json(item);
    if (!id) return make_error(id.error());
    ids.push_back(*id);
  }
  return ids;
}

Result<Piece> piece_from_json(const Json& value) {
  // Header fields are read as date, journal, libelle, reference; only the first failing one is
  // reported.
  if (!value.is_object()) return make_error("La pièce doit être un objet {date, journal, libelle, reference, lignes}.");
  Piece piece;
  auto date = required_text(value, "date", "la date de la pièce");
  if (!date) return make_error(date.error());
  auto journal = required_text(value, "journal", "le journal de la pièce");
  if (!journal) return make_error(journal.error());
  auto libelle = optional_text(value, "libelle", "libellé de la pièce");
  if (!libelle) return make_error(libelle.error());
  auto reference = optional_text(value, "reference", "référence de la pièce");
  if (!reference) return make_error(reference.error());
  piece.date = std::move(*date);
  piece.journal = std::move(*journal);
  piece.libelle = std::move(*libelle);
  piece.reference = std::move(*reference);

  const auto lignes = value.find("lignes");
  // A missing or non-array lignes is refused, but an empty array passes with no lines and is left
  // to the two-line rule of piece_errors.
  if (lignes == value.end() || !lignes->is_array()) return make_error("Les lignes de la pièce doivent être une liste.");
  for (std::size_t i = 0; i < lignes->size(); ++i) {
    const Json& item = (*lignes)[i];
    const std::size_t line = i + 1;
    const std::string prefix = "Ligne " + std::to_string(line) + " : ";
    if (!item.is_object()) return make_error(prefix + "une ligne doit être un objet {compte, libelle, debit, credit}.");
    // compte is optional here; an empty account is reported later by add_line_errors.
    auto compte = optional_text(item, "compte", "compte de la ligne " + std::to_string(line));
    if (!compte) return make_error(compte.error());
    auto ligne_libelle = optional_text(item, "libelle", "libellé de la ligne " + std::to_string(line));
    if (!ligne_libelle) return make_error(ligne_libelle.error());
    auto debit = amount_from_json(item, "debit", line);
    if (!debit) return make_error(debit.error());
    auto credit = amount_from_json(item, "credit", line);
    if (!credit) return make_error(credit.error());
    // Both amounts may be zero or both non-zero at this point; the one-of rule is checked in
    // add_line_errors.
    piece.lignes.push_back(Ligne{std::move(*compte), std::move(*ligne_libelle), *debit, *credit});
  }
  return piece;
}

}  // namespace ledger
