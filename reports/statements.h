// The Compte de résultat and the Bilan computed from account totals.
//
// Pure functions: the same totals always give the same statement. Amounts
// follow the official models: Compte de résultat signed (produits +,
// charges -), Bilan actif brut / amortissements et dépréciations / net,
// passif net (crédit - débit). Every line and total is summed with checked
// arithmetic: totals whose statement would leave the books' range give the
// reports' French refusal (checked_sum.h) instead of a statement.
#pragma once

#include <string_view>
#include <vector>

#include "core/money.h"
#include "core/result.h"
#include "reports/amounts.h"

namespace reports {

struct ResultatLine {
  std::string_view code;
  std::string_view libelle;
  bool total;
  core::Fcfa montant;
};

struct ActifLine {
  std::string_view code;
  std::string_view libelle;
  bool total;
  core::Fcfa brut;
  core::Fcfa amortissements;
  core::Fcfa net;
};

struct PassifLine {
  std::string_view code;
  std::string_view libelle;
  bool total;
  core::Fcfa montant;
};

struct Bilan {
  std::vector<ActifLine> actif;
  std::vector<PassifLine> passif;
};

// Every line TA ... XI in the official order.
Result<std::vector<ResultatLine>> compte_resultat(const AccountTotals& totals);

// Every actif line AD ... BZ and passif line CA ... DZ in the official order.
// Classes 6 to 8 (an exercice not yet closed) enter CJ as their net, so CJ
// equals XI when 13 is empty. Class 9 and non-numeric accounts are ignored.
Result<Bilan> bilan(const AccountTotals& totals);

// The net (crédit - débit) of classes 6, 7 and 8: the year's result.
Result<core::Fcfa> net_result(const AccountTotals& totals);

// The amount of `code` in a statement, 0 when absent (for tests and checks).
core::Fcfa montant(const std::vector<ResultatLine>& lines, std::string_view code);
const ActifLine* actif_line(const Bilan& bilan, std::string_view code);
core::Fcfa passif_montant(const Bilan& bilan, std::string_view code);

}  // namespace reports
