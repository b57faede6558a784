#include "overview/latest_vouchers.h"

#include "store/query.h"

namespace overview {

namespace {

// The same text on both engines: the amounts are summed as integers (a
// BIGINT column type is an integer on SQLite too), so PostgreSQL's sum of
// double precision never rounds a large total. A voucher posted by a
// document is found through the document's link to it.
constexpr const char* kLatest =
    "SELECT p.date, p.numero, p.libelle,"
    " CASE WHEN EXISTS (SELECT 1 FROM achats_details a WHERE a.piece_reception = p.id) THEN 'Achat'"
    " WHEN EXISTS (SELECT 1 FROM ventes v WHERE v.piece = p.id) THEN 'Vente'"
    " WHEN EXISTS (SELECT 1 FROM retours_achats r WHERE r.piece = p.id) THEN 'Retour achat'"
    " WHEN EXISTS (SELECT 1 FROM reglements g WHERE g.piece = p.id AND g.achat IS NOT NULL) THEN 'Règlement'"
    " WHEN EXISTS (SELECT 1 FROM reglements g WHERE g.piece = p.id AND g.vente IS NOT NULL) THEN 'Encaissement'"
    " WHEN EXISTS (SELECT 1 FROM inventaires i WHERE i.piece = p.id) THEN 'Inventaire'"
    " ELSE 'Écriture' END,"
    " (SELECT SUM(CAST(e.debit AS BIGINT)) FROM ecritures e WHERE e.piece = p.cle)"
    " FROM pieces p WHERE p.etat = 'validee' AND p.date <= ?1"
    " ORDER BY p.date DESC, p.rang DESC LIMIT ?2";

}  // namespace

Result<std::vector<LatestVoucher>> latest_vouchers(store::Session& db, const std::string& au, std::int64_t limit) {
  std::vector<LatestVoucher> vouchers;
  store::Query query(db, kLatest);
  query.bind(au).bind(limit);
  auto walked = store::for_each_row(query, [&](store::Query& row) -> Result<void> {
    auto montant = row.amount(4);
    if (!montant) return montant.failure();
    vouchers.push_back({row.text(0), row.text(1), row.text(3), row.text(2), *montant});
    return {};
  });
  if (!walked) return walked.failure();
  return vouchers;
}

}  // namespace overview
