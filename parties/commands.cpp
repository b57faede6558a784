/*
 * Maps each party and company-identity command name to a function. Each function reads its JSON
 * arguments first and refuses malformed ones before touching the books. The writing commands then
 * hand their work to `write`, which commits it in one store transaction only when the work
 * succeeded.
 */
#include "parties/commands.h"

#include "core/arguments.h"
#include "parties/identity.h"
#include "parties/parties.h"

namespace parties {

namespace args = core::args;

namespace {

using store::Session;

// `work(db)` in one transaction: everything it wrote, or nothing.
template <class Work>
Result<Json> write(Session& db, Work&& work) {
  // If the transaction cannot begin, its failure is the answer and the work never runs.
  auto transaction = store::Transaction::begin(db);
  if (!transaction) return transaction.failure();
  auto outcome = work(db);
  // A failed outcome returns before commit, so the transaction is left uncommitted. A failed
  // commit is answered instead of the work's result.
  if (!outcome) return outcome;
  if (auto committed = transaction->commit(); !committed) return committed.failure();
  return outcome;
}

Result<std::int64_t> read_id(const Json& a) {
  auto field = args::member(a, "id", "l'identifiant (id)");
  if (!field) return field.failure();
  return args::id(**field, "L'identifiant");
}

Result<PartyForm> read_form(const Json& a) {
  auto tiers = args::member(a, "tiers", "le tiers");
  if (!tiers) return tiers.failure();
  return read_party_form(**tiers);
}

Result<Json> get_tiers(Session& db, const Json& a) {
  std::optional<Kind> kind;
  // An absent or null genre lists every party. A non-string or an unknown name is refused with the
  // same sentence.
  if (const Json* genre = args::optional(a, "genre"); genre && !genre->is_null()) {
    kind = genre->is_string() ? kind_named(genre->get<std::string>()) : std::nullopt;
    if (!kind) return make_error("Le genre d'un tiers est « fournisseur » ou « client ».");
  }
  return list_parties(db, kind);
}

Result<Json> add_tiers(Session& db, const Json& a) {
  auto form = read_form(a);
  if (!form) return form.failure();
  // The form is read outside the transaction, so bad input never opens one.
  return write(db, [&](Session& c) { return create_party(c, *form); });
}

Result<Json> update_tiers(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  auto form = read_form(a);
  if (!form) return form.failure();
  // Both the id and the form are checked before the write begins. A missing id is refused before
  // the form is even read.
  return write(db, [&](Session& c) { return edit_party(c, *id, *form); });
}

Result<Json> delete_tiers(Session& db, const Json& a) {
  auto id = read_id(a);
  if (!id) return id.failure();
  return write(db, [&](Session& c) { return delete_party(c, *id); });
}

Result<Json> get_identite_entreprise(Session& db, const Json&) {
  auto identity = load_identity(db);
  if (!identity) return identity.failure();
  // When no identity is stored, the answer is JSON null rather than an error.
  return *identity ? identity_json(**identity) : Json(nullptr);
}

Result<Json> set_identite_entreprise(Session& db, const Json& a) {
  auto identite = args::member(a, "identite", "l'identité de l'entreprise");
  if (!identite) return identite.failure();
  return write(db, [&](Session& c) { return save_identity(c, **identite); });
}

}  // namespace

const std::vector<std::pair<std::string, SessionCommand>>& session_commands() {
  // The table is built once, on the first call, and the same vector is returned by reference
  // afterwards.
  static const std::vector<std::pair<std::string, SessionCommand>> kCommands = {
      {"get_tiers", get_tiers},
      {"add_tiers", add_tiers},
      {"update_tiers", update_tiers},
      {"delete_tiers", delete_tiers},
      {"get_identite_entreprise", get_identite_entreprise},
      {"set_identite_entreprise", set_identite_entreprise},
  };
  return kCommands;
}

}  // namespace parties
