/*
 * Turns a ServerError into the French sentence a person reads and into the ErrorKind that tells
 * the caller whether to run again, wait, reconnect or only show it. french_sentence tries three
 * sources in turn: the server's own primary text for "P0001", then a sentence keyed by the
 * constraint's name, then the first prefix in kSentences that matches the SQLSTATE, with a generic
 * refusal last. error_kind looks at the SQLSTATE alone.
 */
#include "store/postgres/error_sentence.h"

#include <string_view>

#include "store/postgres/dialect.h"

namespace store::postgres {

namespace {

struct ClassSentence {
  std::string_view prefix;  // a full SQLSTATE or its two-character class
  std::string_view sentence;
};

// Full codes first: the first prefix that matches wins.
constexpr ClassSentence kSentences[] = {
    {"", "Le serveur de base de données est injoignable ou a refusé la connexion : vérifiez l'adresse, le port, "
         "la base, l'utilisateur et le mot de passe."},
    {"22021", "Un texte contient un caractère que la base de données ne peut pas enregistrer."},
    {"23505", "Cette valeur existe déjà dans la base de données."},
    {"23503", "Cette opération désigne un élément qui n'existe pas dans la base de données."},
    {"42501", "L'utilisateur n'a pas les droits nécessaires sur cette base de données."},
    {"55P03", kServerTooSlow},
    {"57014", kServerTooSlow},
    {"08", "La connexion au serveur de base de données a été perdue."},
    {"22", "Une valeur est hors des limites que la base de données accepte."},
    {"23", "La base de données a refusé cette valeur."},
    {"28", "Le serveur de base de données a refusé l'utilisateur ou le mot de passe."},
    {"3D", "La base de données indiquée n'existe pas sur le serveur."},
    {"40", kConcurrentChange},
    {"42", "La base de données n'a pas la structure que cette version de Tamarel attend."},
    {"53", "Le serveur de base de données manque de ressources (disque, mémoire ou connexions)."},
    {"57", "Le serveur de base de données s'arrête ou a interrompu l'opération."},
};

}  // namespace

std::string french_sentence(const ServerError& error) {
  if (error.sqlstate == "P0001" && !error.primary.empty()) return error.primary;
  for (const auto& [constraint, sentence] : kConstraintSentences) {
    if (!error.constraint.empty() && error.constraint == constraint) return std::string(sentence);
  }
  for (const ClassSentence& entry : kSentences) {
    // With starts_with an empty prefix would match every SQLSTATE, so it matches only an empty
    // one, the connection's own failure. For example, "23505" stops at its full code, while
    // "23514" passes every full code and stops at class "23".
    const bool matches = entry.prefix.empty() ? error.sqlstate.empty()
                                              : std::string_view(error.sqlstate).starts_with(entry.prefix);
    if (matches) return std::string(entry.sentence);
  }
  return "Le serveur de base de données a refusé l'opération.";
}

ErrorKind error_kind(const ServerError& error) {
  const std::string_view state = error.sqlstate;
  if (state.starts_with("40")) return ErrorKind::conflict;
  if (state == "55P03" || state == "57014") return ErrorKind::timeout;
  // An empty SQLSTATE means libpq failed with no answer from the server, so it counts as a lost
  // connection like class 08; everything else, "23505" or "42501" included, is a plain refusal.
  if (state.empty() || state.starts_with("08")) return ErrorKind::connection;
  return ErrorKind::refused;
}

}  // namespace store::postgres
