#include "parties/party_account.h"

#include <cstdio>
#include <optional>

#include "ledger/chart.h"
#include "store/query.h"

namespace parties {

namespace {

// 401 or 411: every supplier's (client's) account lies under it.
const char* family_of(Kind kind) { return kind == Kind::fournisseur ? "401" : "411"; }

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The party holding account `numero`, other than `party_id`: its name.
Result<std::optional<std::string>> holder_of(store::Session& db, const std::string& numero, std::int64_t party_id) {
  return store::query_one<std::string>(db, "SELECT nom FROM tiers WHERE compte = ?1 AND id <> ?2",
                                       {std::string_view(numero), party_id},
                                       [](store::Query& row) { return row.text(0); });
}

// An account of the family named for the party and free, the first by number.
Result<std::optional<std::string>> free_account_named(store::Session& db, Kind kind,
                                                      const std::string& raison_sociale) {
  return store::query_one<std::string>(
      db,
      "SELECT c.numero FROM comptes c WHERE substr(c.numero, 1, 3) = ?1 AND length(c.numero) > 4"
      " AND lower(trim(c.intitule)) IN (lower(?2), lower(?3))"
      " AND NOT EXISTS (SELECT 1 FROM tiers t WHERE t.compte = c.numero) ORDER BY c.numero",
      {std::string_view(family_of(kind)), std::string_view(raison_sociale),
       std::string_view(account_label(kind, raison_sociale))},
      [](store::Query& row) { return row.text(0); });
}

// The parent followed by the next free three-digit rank among its
// sub-accounts of seven digits.
Result<std::string> next_free_account(store::Session& db, Kind kind) {
  const std::string parent = parent_account(kind);
  std::int64_t last = 0;
  auto ranks = store::for_each_row(
      db, "SELECT numero FROM comptes WHERE substr(numero, 1, 4) = ?1 AND length(numero) = 7",
      {std::string_view(parent)}, [&](store::Query& row) -> Result<void> {
        const std::string numero = row.text(0);
        if (all_digits(numero)) last = std::max<std::int64_t>(last, std::stoll(numero.substr(4)));
        return {};
      });
  if (!ranks) return ranks.failure();
  if (last + 1 > 999) return make_error("Plus aucun sous-compte libre sous le compte " + parent + ".");
  char suffix[4];
  std::snprintf(suffix, sizeof suffix, "%03d", static_cast<int>(last + 1));
  return parent + suffix;
}

Result<std::string> added_to_chart(store::Session& db, Kind kind, const std::string& numero,
                                   const std::string& raison_sociale) {
  auto added = ledger::add_compte(db, ledger::Compte{numero, account_label(kind, raison_sociale)});
  if (!added) return added.failure();
  return numero;
}

}  // namespace

const char* parent_account(Kind kind) { return kind == Kind::fournisseur ? "4011" : "4111"; }

std::string account_label(Kind kind, const std::string& raison_sociale) {
  const std::string word = kind == Kind::fournisseur ? "Fournisseur" : "Client";
  return raison_sociale.rfind(word, 0) == 0 ? raison_sociale : word + " " + raison_sociale;
}

Result<void> lock_party_creation(store::Session& db) {
  // Every creation of a party takes it (the dialogs' and a document's that
  // names a new party), so no two pick the same free account. An advisory
  // lock, since the party to create has no row yet to lock; the number is
  // ours, arbitrary, fixed (the chain's is 7406202618).
  if (db.engine() != "postgres") return {};
  return db.exec("SELECT pg_advisory_xact_lock(7406202619)");
}

Result<std::string> automatic_account(store::Session& db, Kind kind, const std::string& raison_sociale) {
  auto named = free_account_named(db, kind, raison_sociale);
  if (!named) return named.failure();
  if (*named) return **named;
  auto next = next_free_account(db, kind);
  if (!next) return next.failure();
  return added_to_chart(db, kind, *next, raison_sociale);
}

Result<std::string> chosen_account(store::Session& db, Kind kind, const std::string& numero,
                                   const std::string& raison_sociale, std::int64_t party_id) {
  const std::string family = family_of(kind);
  if (!all_digits(numero) || numero.size() <= 4 || numero.rfind(family, 0) != 0) {
    return make_error("Le compte d'un " + std::string(kind_text(kind)) + " est un sous-compte de " + family +
                      " (par exemple " + parent_account(kind) + "001) : « " + numero + " » n'en est pas un.");
  }
  auto holder = holder_of(db, numero, party_id);
  if (!holder) return holder.failure();
  if (*holder) return make_error("Le compte " + numero + " est déjà celui de « " + **holder + " ».");
  auto known = store::exists(db, "SELECT 1 FROM comptes WHERE numero = ?1", {std::string_view(numero)});
  if (!known) return known.failure();
  if (*known) return numero;
  return added_to_chart(db, kind, numero, raison_sociale);
}

}  // namespace parties
