/*
 * Handles the settlements of purchases and sales in table reglements. amount_to_settle chooses how
 * much a settlement may take from what remains, store_settlement inserts it with its voucher, and
 * settlements_json lists a document's settlements with their vouchers' numbers. column_of picks
 * which foreign-key column names the document.
 */
#include "trade/settlements.h"

#include "core/arguments.h"
#include "store/query.h"

namespace trade {

namespace {

// Only these two fixed names are ever spliced into the SQL text.
std::string column_of(SettledKind kind) { return kind == SettledKind::achat ? "achat" : "vente"; }

}  // namespace

Result<Fcfa> amount_to_settle(const Json* asked, Fcfa remaining) {
  // With no amount asked, the whole remainder is settled and no further check applies.
  if (asked == nullptr) return remaining;
  auto montant = core::args::amount(*asked, "Le montant");
  if (!montant) return montant.failure();
  if (montant->is_zero()) return make_error("Le montant doit être supérieur à 0.");
  // For example, with 5 000 remaining, asking 6 000 is refused with a message quoting 5 000.
  if (*montant > remaining) {
    return make_error("Le montant dépasse le reste à régler (" + std::to_string(remaining.francs()) + " FCFA).");
  }
  return *montant;
}

Result<void> store_settlement(store::Session& db, SettledKind kind, std::int64_t id, const std::string& date, Moyen moyen,
                              Fcfa montant, std::int64_t piece) {
  store::Query insert(db, "INSERT INTO reglements (" + column_of(kind) +
                              ", date, moyen, montant, piece) VALUES (?1, ?2, ?3, ?4, ?5)");
  // Any medium other than banque is stored as "caisse".
  insert.bind(id).bind(date).bind(moyen == Moyen::banque ? "banque" : "caisse").bind(montant).bind(piece);
  return insert.run();
}

Result<Json> settlements_json(store::Session& db, SettledKind kind, std::int64_t id) {
  Json list = Json::array();
  // The inner join lists only settlements whose voucher row exists. Ordering by id gives the order
  // they were recorded in.
  auto walked = store::for_each_row(
      db,
      "SELECT r.date, r.moyen, r.montant, p.numero FROM reglements r JOIN pieces p ON p.id = r.piece WHERE r." +
          column_of(kind) + " = ?1 ORDER BY r.id",
      {id}, [&](store::Query& row) -> Result<void> {
        auto montant = row.amount(2);
        if (!montant) return montant.failure();
        list.push_back(Json{{"date", row.text(0)}, {"moyen", row.text(1)}, {"montant", montant->francs()},
                            {"numero", row.text(3)}});
        return {};
      });
  if (!walked) return walked.failure();
  return list;
}

}  // namespace trade
