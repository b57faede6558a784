/*
 * Lists, creates, edits and deletes rows of tiers, always answering each party as the object built
 * by select_parties and party_row. The kInUse expression computes the utilise flag inside the same
 * query. edit_party and delete_party read that flag to refuse changing the account, or deleting, a
 * party something already references. create_party takes lock_party_creation before checking the
 * name and choosing an account. Both create_party and edit_party read the row back through
 * existing_party, so the answer carries the computed flag.
 */
#include "parties/parties.h"

#include <string>

#include "parties/party_account.h"
#include "store/query.h"

namespace parties {

namespace {

// 1 when a document or a voucher names party `t`: a detailed purchase, a
// sale, a line of the ledger on its account, or a plain purchase that
// carries its name.
constexpr const char* kInUse =
    "CASE WHEN EXISTS (SELECT 1 FROM achats_details d WHERE d.tiers = t.id)"
    " OR EXISTS (SELECT 1 FROM ventes v WHERE v.tiers = t.id)"
    " OR EXISTS (SELECT 1 FROM ecritures e WHERE e.compte = t.compte)"
    " OR (t.genre = 'fournisseur' AND EXISTS (SELECT 1 FROM achats a WHERE a.fournisseur = t.nom))"
    " THEN 1 ELSE 0 END";

// `where` is appended after FROM, so it carries both the filter and the ordering. Column 10 is the
// kInUse flag that party_row reads.
std::string select_parties(const std::string& where) {
  return std::string("SELECT t.id, t.genre, t.nom, t.ninea, t.rccm, t.adresse, t.telephone, t.email,"
                     " t.conditions_paiement, t.compte, ") +
         kInUse + " FROM tiers t " + where;
}

// The column indexes follow select_parties. The stored column nom is answered as raison_sociale,
// and the in-use flag as the boolean utilise.
Json party_row(store::Query& row) {
  return Json{{"id", row.integer(0)},           {"genre", row.text(1)},   {"raison_sociale", row.text(2)},
              {"ninea", row.text(3)},           {"rccm", row.text(4)},    {"adresse", row.text(5)},
              {"telephone", row.text(6)},       {"email", row.text(7)},   {"conditions_paiement", row.text(8)},
              {"compte", row.text(9)},          {"utilise", row.integer(10) != 0}};
}

// Answers none when no row has the id.
Result<std::optional<Json>> find_party(store::Session& db, std::int64_t id) {
  return store::query_one<Json>(db, select_parties("WHERE t.id = ?1"), {id}, party_row);
}

// Turns a missing party into the French refusal, so callers handle a single failure path.
Result<Json> existing_party(store::Session& db, std::int64_t id) {
  auto found = find_party(db, id);
  if (!found) return found.failure();
  if (!*found) return make_error("Tiers introuvable : " + std::to_string(id) + ".");
  return **found;
}

// Refuses a second party of the same kind with the same name (`id` apart).
Result<void> name_is_free(store::Session& db, const PartyForm& form, std::int64_t id) {
  // create_party passes 0 as `id`. edit_party passes the party's own id so that keeping its name
  // does not count as taken. Names are compared only within the same genre, so a supplier and a
  // client may share a name.
  auto taken = store::exists(db, "SELECT 1 FROM tiers WHERE genre = ?1 AND nom = ?2 AND id <> ?3",
                             {std::string_view(kind_text(form.kind)),
                              std::string_view(form.fields.raison_sociale), id});
  if (!taken) return taken.failure();
  if (*taken) {
    return make_error(std::string(form.kind == Kind::fournisseur ? "Un fournisseur" : "Un client") + " nommé « " +
                      form.fields.raison_sociale + " » existe déjà.");
  }
  return {};
}

// Binds ?1 to ?7 in the order nom … conditions_paiement shared by the INSERT and the UPDATE.
// Callers chain further binds after these, so the order matters.
store::Query& bind_fields(store::Query& query, const PartyFields& f) {
  return query.bind(f.raison_sociale).bind(f.ninea).bind(f.rccm).bind(f.adresse).bind(f.telephone).bind(f.email)
      .bind(f.conditions_paiement);
}

// Any genre other than "fournisseur" reads as "Le client".
std::string kind_word(const Json& party) {
  return party["genre"] == "fournisseur" ? "Le fournisseur" : "Le client";
}

}  // namespace

// Ordering by id after nom keeps equal names in a stable order. The genre placeholder is bound
// only when a kind is given.
Result<Json> list_parties(store::Session& db, std::optional<Kind> kind) {
  Json rows = Json::array();
  const std::string sql = select_parties(kind ? "WHERE t.genre = ?1 ORDER BY t.nom, t.id" : "ORDER BY t.nom, t.id");
  store::Query query(db, sql);
  if (kind) query.bind(kind_text(*kind));
  auto each = store::for_each_row(query, [&](store::Query& row) -> Result<void> {
    rows.push_back(party_row(row));
    return {};
  });
  if (!each) return each.failure();
  return rows;
}

// The lock is taken before the name check and the account choice, so two creations cannot pick the
// same free account between the check and the insert. On SQLite the lock does nothing.
Result<Json> create_party(store::Session& db, const PartyForm& form) {
  if (auto locked = lock_party_creation(db); !locked) return locked.failure();
  if (auto free = name_is_free(db, form, 0); !free) return free.failure();
  // An account named in the form goes through chosen_account with party id 0; otherwise the
  // account is found or made by automatic_account.
  auto compte = form.compte ? chosen_account(db, form.kind, *form.compte, form.fields.raison_sociale, 0)
                            : automatic_account(db, form.kind, form.fields.raison_sociale);
  if (!compte) return compte.failure();
  store::Query insert(db,
                      "INSERT INTO tiers (nom, ninea, rccm, adresse, telephone, email, conditions_paiement, genre, compte)"
                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) RETURNING id");
  // ?8 is the genre and ?9 the account, after the seven fields. RETURNING id gives inserted_id its
  // value.
  bind_fields(insert, form.fields).bind(kind_text(form.kind)).bind(*compte);
  auto id = insert.inserted_id();
  if (!id) return id.failure();
  // Reading the row back can already show utilise true, for example when the chosen account holds
  // ledger lines.
  return existing_party(db, *id);
}

Result<Json> edit_party(store::Session& db, std::int64_t id, const PartyForm& form) {
  auto before = existing_party(db, id);
  if (!before) return before.failure();
  // The stored genre is compared with the form's. The UPDATE below never writes genre, so this
  // refusal is the only answer to a change of kind.
  if ((*before)["genre"] != kind_text(form.kind)) {
    return make_error(kind_word(*before) + " « " + (*before)["raison_sociale"].get<std::string>() +
                      " » ne peut pas changer de genre : créez plutôt un nouveau tiers.");
  }
  if (auto free = name_is_free(db, form, id); !free) return free.failure();
  // Starts from the current account: a form with no compte, or with the same one, keeps it.
  std::string compte = (*before)["compte"].get<std::string>();
  if (form.compte && *form.compte != compte) {
    // The in-use refusal applies only when the account would actually change.
    if ((*before)["utilise"].get<bool>()) {
      return make_error("Le compte de « " + (*before)["raison_sociale"].get<std::string>() +
                        " » ne peut plus changer : des documents ou des écritures l'utilisent déjà.");
    }
    auto chosen = chosen_account(db, form.kind, *form.compte, form.fields.raison_sociale, id);
    if (!chosen) return chosen.failure();
    compte = *chosen;
  }
  store::Query update(db,
                      "UPDATE tiers SET nom = ?1, ninea = ?2, rccm = ?3, adresse = ?4, telephone = ?5, email = ?6,"
                      " conditions_paiement = ?7, compte = ?8 WHERE id = ?9");
  // ?8 is the kept or chosen account and ?9 the party's id.
  bind_fields(update, form.fields).bind(compte).bind(id);
  if (auto done = update.run(); !done) return done.failure();
  return existing_party(db, id);
}

// Only the tiers row is removed; the refusal relies on the same utilise flag the list shows.
Result<Json> delete_party(store::Session& db, std::int64_t id) {
  auto party = existing_party(db, id);
  if (!party) return party.failure();
  if ((*party)["utilise"].get<bool>()) {
    return make_error(kind_word(*party) + " « " + (*party)["raison_sociale"].get<std::string>() +
                      " » ne peut pas être supprimé : des achats, des ventes ou des écritures le concernent.");
  }
  store::Query remove(db, "DELETE FROM tiers WHERE id = ?1");
  remove.bind(id);
  if (auto done = remove.run(); !done) return done.failure();
  return Json{{"id", id}};
}

}  // namespace parties
