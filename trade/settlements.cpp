#include "trade/settlements.h"

#include "trade/args.h"
#include "trade/query.h"

namespace trade {

namespace {

std::string column_of(SettledKind kind) { return kind == SettledKind::achat ? "achat" : "vente"; }

}  // namespace

Result<Francs> settled_amount(store::Session& db, SettledKind kind, std::int64_t id) {
  auto query = Query::prepare(db, "SELECT coalesce(sum(montant), 0) FROM reglements WHERE " + column_of(kind) + " = ?1");
  if (!query) return make_error(query.error());
  query->bind(id);
  auto row = query->step();
  if (!row) return make_error(row.error());
  return query->integer(0);
}

Result<Francs> amount_to_settle(const Json* asked, Francs remaining) {
  if (asked == nullptr) return remaining;
  auto montant = args::francs(*asked, "Le montant");
  if (!montant) return make_error(montant.error());
  if (*montant == 0) return make_error("Le montant doit être supérieur à 0.");
  if (*montant > remaining) {
    return make_error("Le montant dépasse le reste à régler (" + std::to_string(remaining) + " FCFA).");
  }
  return *montant;
}

Result<void> store_settlement(store::Session& db, SettledKind kind, std::int64_t id, const std::string& date, Moyen moyen,
                              Francs montant, std::int64_t piece) {
  auto insert = Query::prepare(db, "INSERT INTO reglements (" + column_of(kind) +
                                       ", date, moyen, montant, piece) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!insert) return make_error(insert.error());
  insert->bind(id).bind(date).bind(moyen == Moyen::banque ? "banque" : "caisse").bind(montant).bind(piece);
  return insert->run();
}

Result<Json> settlements_json(store::Session& db, SettledKind kind, std::int64_t id) {
  auto query = Query::prepare(db, "SELECT r.date, r.moyen, r.montant, p.numero FROM reglements r "
                                  "JOIN pieces p ON p.id = r.piece WHERE r." + column_of(kind) + " = ?1 ORDER BY r.id");
  if (!query) return make_error(query.error());
  query->bind(id);
  Json list = Json::array();
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return list;
    list.push_back(Json{{"date", query->text(0)}, {"moyen", query->text(1)}, {"montant", query->integer(2)},
                        {"numero", query->text(3)}});
  }
}

}  // namespace trade
