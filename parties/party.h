// A supplier or a client as the user keeps it: its identity, its address,
// its payment terms and its own sub-account of 401x or 411x.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace parties {

enum class Kind { fournisseur, client };

// "fournisseur" or "client", the stored and the page's word.
inline const char* kind_text(Kind kind) { return kind == Kind::fournisseur ? "fournisseur" : "client"; }

// The kind named `text`, if it is one.
inline std::optional<Kind> kind_named(const std::string& text) {
  if (text == "fournisseur") return Kind::fournisseur;
  if (text == "client") return Kind::client;
  return std::nullopt;
}

// What the user types about a party (the account apart).
struct PartyFields {
  std::string raison_sociale;
  std::string ninea;
  std::string rccm;
  std::string adresse;
  std::string telephone;
  std::string email;
  std::string conditions_paiement;
};

struct Party {
  std::int64_t id = 0;
  Kind kind = Kind::fournisseur;
  PartyFields fields;
  std::string compte;
};

}  // namespace parties
