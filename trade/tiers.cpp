#include "trade/tiers.h"

#include <optional>

#include "parties/party_account.h"
#include "store/query.h"

namespace trade {

namespace {

Result<std::optional<Tiers>> find(store::Session& db, Genre genre, const std::string& nom) {
  return store::query_one<Tiers>(db, "SELECT id, nom, compte FROM tiers WHERE genre = ?1 AND nom = ?2",
                                 {std::string_view(parties::kind_text(genre)), std::string_view(nom)},
                                 [](store::Query& row) { return Tiers{row.integer(0), row.text(1), row.text(2)}; });
}

}  // namespace

Result<Tiers> tiers_named(store::Session& db, Genre genre, const std::string& nom) {
  auto found = find(db, genre, nom);
  if (!found) return found.failure();
  if (*found) return **found;
  // Another workstation may be creating the same one: look again once the
  // creations of parties are serialised.
  if (auto locked = parties::lock_party_creation(db); !locked) return locked.failure();
  auto again = find(db, genre, nom);
  if (!again) return again.failure();
  if (*again) return **again;
  // The account the user already made for this party in the chart, if any;
  // else the next free one (parties/party_account.h).
  auto compte = parties::automatic_account(db, genre, nom);
  if (!compte) return compte.failure();
  store::Query insert(db, "INSERT INTO tiers (genre, nom, compte) VALUES (?1, ?2, ?3) RETURNING id");
  insert.bind(parties::kind_text(genre)).bind(nom).bind(*compte);
  auto id = insert.inserted_id();
  if (!id) return id.failure();
  return Tiers{*id, nom, *compte};
}

}  // namespace trade
