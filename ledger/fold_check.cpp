#include "ledger/fold_check.h"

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
  auto rows = db.query(kDifferences, {bounded, du, au});
  if (!rows) return make_error(rows.error());
  store::Rows& r = **rows;
  std::vector<FoldDifference> differences;
  while (true) {
    auto row = r.next();
    if (!row) return make_error(row.error());
    if (!*row) return differences;
    differences.push_back(
        FoldDifference{std::string(r.text(0)), std::string(r.text(1)), r.real(2), r.real(3), r.real(4), r.real(5)});
  }
}

}  // namespace ledger
