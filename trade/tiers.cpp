#include "trade/tiers.h"

#include <cstdio>
#include <optional>

#include "store/query.h"
#include "trade/accounts.h"
#include "trade/engine_sql.h"
#include "trade/posting.h"

namespace trade {

namespace {

const char* genre_text(Genre genre) { return genre == Genre::fournisseur ? "fournisseur" : "client"; }
const char* parent_of(Genre genre) { return genre == Genre::fournisseur ? accounts::kFournisseurs : accounts::kClients; }

Result<std::optional<Tiers>> find(store::Session& db, Genre genre, const std::string& nom) {
  return store::query_one<Tiers>(db, "SELECT id, nom, compte FROM tiers WHERE genre = ?1 AND nom = ?2",
                                 {std::string_view(genre_text(genre)), std::string_view(nom)},
                                 [](store::Query& row) { return Tiers{row.integer(0), row.text(1), row.text(2)}; });
}

// The parent followed by the next free three-digit rank among its
// sub-accounts of seven digits.
Result<std::string> next_account(store::Session& db, Genre genre) {
  const std::string parent = parent_of(genre);
  auto last = store::query_one<std::int64_t>(db, engine_sql(db).last_sub_account, {std::string_view(parent)},
                                             [](store::Query& row) { return row.integer(0); });
  if (!last) return last.failure();
  const std::int64_t rank = last->value_or(0) + 1;
  if (rank > 999) return make_error("Plus aucun sous-compte libre sous le compte " + parent + ".");
  char suffix[4];
  std::snprintf(suffix, sizeof suffix, "%03d", static_cast<int>(rank));
  return parent + suffix;
}

}  // namespace

Result<Tiers> tiers_named(store::Session& db, Genre genre, const std::string& nom) {
  auto found = find(db, genre, nom);
  if (!found) return found.failure();
  if (*found) return **found;
  // Another workstation may be creating the same one: look again once the
  // creations are serialised (trade/engine_sql.h).
  if (const auto lock = engine_sql(db).lock_tiers; !lock.empty()) {
    if (auto locked = db.exec(lock); !locked) return locked.failure();
    auto again = find(db, genre, nom);
    if (!again) return again.failure();
    if (*again) return **again;
  }
  auto compte = next_account(db, genre);
  if (!compte) return compte.failure();
  // "Fournisseur Diallo": the kind first, unless the name already says it.
  const std::string kind = genre == Genre::fournisseur ? "Fournisseur" : "Client";
  const std::string intitule = nom.rfind(kind, 0) == 0 ? nom : kind + " " + nom;
  if (auto added = add_sub_account(db, *compte, intitule); !added) return added.failure();
  store::Query insert(db, "INSERT INTO tiers (genre, nom, compte) VALUES (?1, ?2, ?3) RETURNING id");
  insert.bind(genre_text(genre)).bind(nom).bind(*compte);
  auto id = insert.inserted_id();
  if (!id) return id.failure();
  return Tiers{*id, nom, *compte};
}

}  // namespace trade
