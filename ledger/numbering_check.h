// The validated numbers of each journal and year checked against their
// counter (numerotation): validation gives 1 to `dernier` with no gap, so a
// number missing below it (a validated voucher deleted or put back to
// draft) or found above it (the counter set back) shows, even at the end of
// the journal where the chain alone sees nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "store/session.h"

namespace ledger {

struct NumberingGap {
  std::string journal;
  std::int64_t annee = 0;
  std::int64_t dernier = 0;            // the counter (0 when it has no row)
  std::vector<std::string> manquants;  // numbers 1..dernier no validated voucher holds, at most kListedNumbers
  std::vector<std::string> en_trop;    // validated numbers above dernier, at most kListedNumbers
};

inline constexpr std::size_t kListedNumbers = 100;

// Every journal and year whose validated numbers are not exactly 1 to its
// counter, in journal then year order. Fails with the engine's text.
Result<std::vector<NumberingGap>> numbering_gaps(store::Session& db);

}  // namespace ledger
