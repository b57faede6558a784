#include "ledger/fold_check.h"

#include "store/query.h"

namespace ledger {

namespace {

// Both sides in one pass: the fold's rows and the validated lines, each
// with the other side's columns at zero, summed by day and account.
constexpr const char* kDifferences =
    "SELECT date, compte, sum(sd), sum(sc), sum(ld), sum(lc) FROM ("
    "  SELECT date, compte, debit AS sd, credit AS sc, 0.0 AS ld, 0.0 AS lc FROM soldes_jour"
    "  WHERE ?1 = 0 OR date BETWEEN ?2 AND ?3"
    "  UNION ALL"
    "  SELECT e.date, e.compte, 0.0, 0.0, e.debit, e.credit"
    "  FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee'"
    "  WHERE ?1 = 0 OR e.date BETWEEN ?2 AND ?3"
    ") AS f GROUP BY date, compte HAVING sum(sd) <> sum(ld) OR sum(sc) <> sum(lc) ORDER BY date, compte";

}  // namespace

Result<std::vector<FoldDifference>> fold_differences(store::Session& db, const std::optional<Period>& period) {
  const std::int64_t bounded = period ? 1 : 0;
  const std::string du = period ? period->du : "", au = period ? period->au : "";
  std::vector<FoldDifference> differences;
  auto read = store::for_each_row(db, kDifferences, {bounded, du, au}, [&](store::Query& row) -> Result<void> {
    // The sums as stored, to show a forged value as it is.
    differences.push_back(
        FoldDifference{row.text(0), row.text(1), row.real(2), row.real(3), row.real(4), row.real(5)});
    return {};
  });
  if (!read) return read.failure();
  return differences;
}

}  // namespace ledger
