/*
 * Builds the OpenBooks handle for either engine and opens a shared server's books. The choice
 * becomes libpq keywords, then quoted conninfo text, then a postgres::Session. When opening fails,
 * connection_refusal may probe the server's TLS offer to turn a bare failure into a more useful
 * French sentence.
 */
#include "store/open_books.h"

#include "store/postgres/error_sentence.h"
#include "store/postgres/session.h"
#include "store/postgres/tls_probe.h"

namespace store {

OpenBooks OpenBooks::local(DbConnection& db) {
  OpenBooks books;
  books.local_ = &db;
  return books;
}

OpenBooks OpenBooks::shared(std::unique_ptr<Session> session, EngineChoice choice) {
  OpenBooks books;
  books.session_ = std::move(session);
  books.choice_ = std::move(choice);
  return books;
}

std::string conninfo_text(const std::vector<std::pair<std::string, std::string>>& keywords) {
  std::string text;
  for (const auto& [keyword, value] : keywords) {
    if (!text.empty()) text += ' ';
    text += keyword + "='";
    for (char c : value) {
      // Only backslash and single quote are escaped inside the quoted value; e.g. the value it's
      // becomes 'it\'s'.
      if (c == '\'' || c == '\\') text += '\\';
      text += c;
    }
    text += '\'';
  }
  return text;
}

std::string connection_refusal(const EngineChoice& choice, const std::string& cause) {
  // `cause` counts as not connected only when it equals the sentence for a default ServerError;
  // any other cause, a local socket or an unverified choice returns `cause` unchanged, without a
  // probe.
  const bool not_connected = cause == postgres::french_sentence(postgres::ServerError{});
  if (!not_connected || is_local_socket(choice) || choice.tls != EngineChoice::Tls::verified) return cause;
  switch (postgres::ask_tls(choice.host, choice.port)) {
    case postgres::TlsOffer::refused:
      return "Le serveur " + choice.host +
             " n'accepte pas les connexions chiffrées (TLS) : Tamarel ne lui a pas envoyé le mot de passe. Demandez à "
             "l'administrateur d'activer TLS sur le serveur ; ou, si ce serveur est sur un réseau local de confiance, "
             "cochez « Autoriser une connexion non vérifiée » dans Paramètres → Base de données partagée… (le mot de "
             "passe pourra alors circuler en clair sur le réseau).";
    case postgres::TlsOffer::offered:
      return cause + " Vérifiez aussi le certificat du serveur : il doit porter le nom « " + choice.host +
             " » et être signé par " +
             (choice.ca_file.empty() ? std::string("une autorité reconnue par le système")
                                     : "l'autorité du fichier « " + choice.ca_file + " »") +
             ".";
    // The probe gave no answer, so `cause` stands alone.
    case postgres::TlsOffer::unknown:
      break;
  }
  return cause;
}

Result<OpenBooks> open_shared_books(const EngineChoice& choice, const std::optional<std::string>& password) {
  const std::string conninfo = conninfo_text(connection_keywords(choice, password));
  auto session = postgres::Session::open(conninfo);
  if (!session) return make_error(connection_refusal(choice, session.error()));
  return OpenBooks::shared(std::move(session).value(), choice);
}

}  // namespace store
