// The Compte de résultat and the Bilan computed from account totals.
//
// Pure functions: the same totals always give the same statement. Amounts
// follow the official models: Compte de résultat signed (produits +,
// charges -), Bilan actif brut / amortissements et dépréciations / net,
// passif net (crédit - débit).
#pragma once

#include <string_view>
#include <vector>

#include "reports/amounts.h"

namespace reports {

struct ResultatLine {
  std::string_view code;
  std::string_view libelle;
  bool total;
  Amount montant;
};

struct ActifLine {
  std::string_view code;
  std::string_view libelle;
  bool total;
  Amount brut;
  Amount amortissements;
  Amount net;
};

struct PassifLine {
  std::string_view code;
  std::string_view libelle;
  bool total;
  Amount montant;
};

struct Bilan {
  std::vector<ActifLine> actif;
  std::vector<PassifLine> passif;
};

// Every line TA ... XI in the official order.
std::vector<ResultatLine> compte_resultat(const AccountTotals& totals);

// Every actif line AD ... BZ and passif line CA ... DZ in the official order.
// Classes 6 to 8 (an exercice not yet closed) enter CJ as their net, so CJ
// equals XI when 13 is empty. Class 9 and non-numeric accounts are ignored.
Bilan bilan(const AccountTotals& totals);

// The net (crédit - débit) of classes 6, 7 and 8: the year's result.
Amount net_result(const AccountTotals& totals);

// The amount of `code` in a statement, 0 when absent (for tests and checks).
Amount montant(const std::vector<ResultatLine>& lines, std::string_view code);
const ActifLine* actif_line(const Bilan& bilan, std::string_view code);
Amount passif_montant(const Bilan& bilan, std::string_view code);

}  // namespace reports
