// The official layout of the SYSCOHADA statements (système normal), as data:
// line codes, labels, which accounts feed each line and the total formulas.
//
// Lines and account lists follow the official correspondence tables; where
// those tables leave an account without a line, the choice made here is
// written beside the rule ("choix"). An account is placed by the longest
// prefix in the tables, so "24" then "245" reads "24 sauf 245".
#pragma once

#include <span>
#include <string_view>

namespace reports {

// A printed line: its code, its label, and for a total the formula over
// earlier lines ("AE+AF+AG+AH"; terms are added, "-" subtracts).
struct LineDef {
  std::string_view code;
  std::string_view libelle;
  std::string_view formula;  // empty for a detail line
  bool total() const { return !formula.empty(); }
};

// Where an account's figure goes on the Bilan.
enum class Column { brut, amortissements, passif };
struct Target {
  std::string_view code;
  Column column;
};

// A prefix and its two targets: `debit` when the account's own balance is
// débiteur, `credit` when it is créditeur. For most accounts both are the
// same line (a signed amount); for tiers and banks they differ, which is the
// rule "soldes débiteurs de 42 ... soldes créditeurs de 42".
struct BilanRule {
  std::string_view prefix;
  Target debit;
  Target credit;
};

// Compte de résultat: a prefix of classes 6 to 8 and its line. The amount is
// crédit - débit (produits +, charges -).
struct ResultatRule {
  std::string_view prefix;
  std::string_view code;
};

std::span<const LineDef> actif_lines();
std::span<const LineDef> passif_lines();
std::span<const LineDef> resultat_lines();
std::span<const BilanRule> bilan_rules();
std::span<const ResultatRule> resultat_rules();

// The rule whose prefix is the longest prefix of `account`, or nullptr.
const BilanRule* find_bilan_rule(std::string_view account);
const ResultatRule* find_resultat_rule(std::string_view account);

// The class of an account: its first digit (0 when not a digit).
int account_class(std::string_view account);

}  // namespace reports
