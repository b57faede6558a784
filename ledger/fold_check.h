// The daily fold (soldes_jour) checked against what it folds: the validated
// lines, summed again by day and account. The balance, the statements and
// the closing read the fold, so a row that differs changes them all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "store/session.h"

namespace ledger {

struct FoldDifference {
  std::string date;
  std::string compte;
  double debit_soldes = 0;  // as the fold holds it
  double credit_soldes = 0;
  double debit_lignes = 0;  // as the validated lines sum up
  double credit_lignes = 0;
};

struct Period {
  std::string du;  // AAAA-MM-JJ, both included
  std::string au;
};

// Every (date, account) of `period` (all dates when none) whose fold row is
// not the sum of its validated lines, a row missing on either side counting
// as zero, in date then account order. Fails with the engine's text.
Result<std::vector<FoldDifference>> fold_differences(store::Session& db, const std::optional<Period>& period = std::nullopt);

}  // namespace ledger
