#include "trade/tiers.h"

#include <cstdio>

#include "trade/accounts.h"
#include "trade/engine_sql.h"
#include "trade/posting.h"
#include "trade/query.h"

namespace trade {

namespace {

const char* genre_text(Genre genre) { return genre == Genre::fournisseur ? "fournisseur" : "client"; }
const char* parent_of(Genre genre) { return genre == Genre::fournisseur ? accounts::kFournisseurs : accounts::kClients; }

Result<bool> find(store::Session& db, Genre genre, const std::string& nom, Tiers& out) {
  auto query = Query::prepare(db, "SELECT id, nom, compte FROM tiers WHERE genre = ?1 AND nom = ?2");
  if (!query) return make_error(query.error());
  query->bind(genre_text(genre)).bind(nom);
  auto row = query->step();
  if (!row) return make_error(row.error());
  if (*row) out = Tiers{query->integer(0), query->text(1), query->text(2)};
  return *row;
}

// The parent followed by the next free three-digit rank among its
// sub-accounts of seven digits.
Result<std::string> next_account(store::Session& db, Genre genre) {
  const std::string parent = parent_of(genre);
  auto query = Query::prepare(db, engine_sql(db).last_sub_account);
  if (!query) return make_error(query.error());
  query->bind(parent);
  auto row = query->step();
  if (!row) return make_error(row.error());
  const std::int64_t rank = query->integer(0) + 1;
  if (rank > 999) return make_error("Plus aucun sous-compte libre sous le compte " + parent + ".");
  char suffix[4];
  std::snprintf(suffix, sizeof suffix, "%03d", static_cast<int>(rank));
  return parent + suffix;
}

}  // namespace

Result<Tiers> tiers_named(store::Session& db, Genre genre, const std::string& nom) {
  Tiers tiers;
  auto found = find(db, genre, nom, tiers);
  if (!found) return make_error(found.error());
  if (*found) return tiers;
  // Another workstation may be creating the same one: look again once the
  // creations are serialised (trade/engine_sql.h).
  if (const auto lock = engine_sql(db).lock_tiers; !lock.empty()) {
    if (auto locked = db.exec(lock); !locked) return make_error(locked.error());
    auto again = find(db, genre, nom, tiers);
    if (!again) return make_error(again.error());
    if (*again) return tiers;
  }
  auto compte = next_account(db, genre);
  if (!compte) return make_error(compte.error());
  // "Fournisseur Diallo": the kind first, unless the name already says it.
  const std::string kind = genre == Genre::fournisseur ? "Fournisseur" : "Client";
  const std::string intitule = nom.rfind(kind, 0) == 0 ? nom : kind + " " + nom;
  if (auto added = add_sub_account(db, *compte, intitule); !added) return make_error(added.error());
  auto insert = Query::prepare(db, "INSERT INTO tiers (genre, nom, compte) VALUES (?1, ?2, ?3) RETURNING id");
  if (!insert) return make_error(insert.error());
  insert->bind(genre_text(genre)).bind(nom).bind(*compte);
  auto id = insert->inserted_id();
  if (!id) return make_error(id.error());
  return Tiers{*id, nom, *compte};
}

}  // namespace trade
