/*
 * Reads the page's party object into a PartyForm. optional_text is the shared reader for every
 * text field, and identity.cpp uses it too: it trims, turns a missing or null key into an empty
 * string and refuses non-strings. read_party_form requires a genre naming a kind and a non-empty
 * raison sociale. It also checks any non-empty email with looks_like_email and sets compte only
 * when one is given.
 */
#include "parties/party_fields.h"

namespace parties {

namespace {

// Trims spaces, tabs, CR and LF at both ends, and a text that is all blanks gives "": "  Sow \n"
// becomes "Sow".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// One '@' with text on each side and a dot in the domain, no space.
bool looks_like_email(const std::string& text) {
  const auto at = text.find('@');
  if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return false;
  const std::string domain = text.substr(at + 1);
  const auto dot = domain.find('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < domain.size() && text.find(' ') == std::string::npos;
}

}  // namespace

Result<std::string> optional_text(const Json& object, const char* key, const std::string& label) {
  if (!object.contains(key) || object[key].is_null()) return std::string();
  if (!object[key].is_string()) return make_error(label + " doit être un texte.");
  return trimmed(object[key].get<std::string>());
}

Result<PartyForm> read_party_form(const Json& value) {
  if (!value.is_object()) return make_error("Le tiers attendu est un objet de champs.");
  PartyForm form;
  // A missing genre becomes "" here and is then refused by kind_named.
  auto genre = optional_text(value, "genre", "Le genre");
  if (!genre) return genre.failure();
  const auto kind = kind_named(*genre);
  if (!kind) return make_error("Le genre d'un tiers est « fournisseur » ou « client ».");
  form.kind = *kind;
  const std::pair<const char*, std::string*> texts[] = {
      {"raison_sociale", &form.fields.raison_sociale}, {"ninea", &form.fields.ninea},
      {"rccm", &form.fields.rccm},                     {"adresse", &form.fields.adresse},
      {"telephone", &form.fields.telephone},           {"email", &form.fields.email},
      {"conditions_paiement", &form.fields.conditions_paiement}};
  for (const auto& [key, into] : texts) {
    auto text = optional_text(value, key, std::string("Le champ ") + key);
    if (!text) return text.failure();
    *into = *text;
  }
  if (form.fields.raison_sociale.empty()) return make_error("La raison sociale est obligatoire.");
  if (!form.fields.email.empty() && !looks_like_email(form.fields.email)) {
    return make_error("L'adresse e-mail « " + form.fields.email + " » n'est pas valide (exemple : contact@societe.sn).");
  }
  auto compte = optional_text(value, "compte", "Le compte");
  if (!compte) return compte.failure();
  // An empty or blank compte leaves form.compte unset. create_party then picks the automatic
  // account, and edit_party keeps the current one.
  if (!compte->empty()) form.compte = *compte;
  return form;
}

}  // namespace parties
