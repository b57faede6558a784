// The shared server's connection over the network: verified TLS unless the
// user opted out, against a hostile loopback server that refuses TLS and
// asks for the password in the clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "password_thief.h"
#include "store/engine_choice.h"
#include "store/open_books.h"
#include "store/postgres/connection.h"
#include "store/postgres/tls_probe.h"
#include "temp_dir.h"

namespace {

using store::EngineChoice;
namespace pg = store::postgres;

// Sent only as the connection's password keyword; the tests look for it among the frames the thief
// recorded.
constexpr const char* kPassword = "s3cret-du-poste";

// A choice aimed at the thief on loopback; the empty last field means no authority file is chosen,
// so the verified mode falls back to the system bundle.
EngineChoice thief_choice(const store_test::PasswordThief& thief, EngineChoice::Tls tls) {
  return EngineChoice{EngineChoice::Engine::postgresql, "127.0.0.1", thief.port(), "tamarel", "awa", tls, ""};
}

// Looks up one keyword as connection_keywords builds it with no password; "(absent)" stands for a
// keyword that is not emitted at all, so the table below can require it missing.
std::string keyword(const EngineChoice& choice, const std::string& name) {
  for (const auto& [key, value] : store::connection_keywords(choice, std::nullopt)) {
    if (key == name) return value;
  }
  return "(absent)";
}

// Any entry starting with "password:" means a password went out, whatever its value; the check
// does not compare the value itself.
bool heard_password(store_test::PasswordThief& thief) {
  const auto heard = thief.heard();
  return std::any_of(heard.begin(), heard.end(), [](const std::string& what) { return what.starts_with("password:"); });
}

TEST(TlsConnection, ByDefaultThePasswordNeverReachesAServerWithoutTls) {
  store_test::PasswordThief thief;
  const EngineChoice choice = thief_choice(thief, EngineChoice::Tls::verified);
  // The bare keywords already make the connection fail in the verified mode; the book-opening call
  // below then has to turn that failure into the explained sentence.
  EXPECT_FALSE(pg::Connection::open(store::connection_keywords(choice, std::string(kPassword))).ok());

  // What the start-up box and the dialog say: why, and how to opt out.
  auto books = store::open_shared_books(choice, std::string(kPassword));
  ASSERT_FALSE(books.ok());
  EXPECT_EQ(books.error(),
            "Le serveur 127.0.0.1 n'accepte pas les connexions chiffrées (TLS) : Tamarel ne lui a pas envoyé le mot "
            "de passe. Demandez à l'administrateur d'activer TLS sur le serveur ; ou, si ce serveur est sur un réseau "
            "local de confiance, cochez « Autoriser une connexion non vérifiée » dans Paramètres → Base de données "
            "partagée… (le mot de passe pourra alors circuler en clair sur le réseau).");
  // The exchange must stop after the TLS request: a zero count of startup frames shows nothing
  // followed it, and a nonzero count of ssl frames shows the request was actually made.
  const auto heard = thief.heard();
  EXPECT_FALSE(heard_password(thief));
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "startup"), 0) << "not even the user's name";
  EXPECT_NE(std::count(heard.begin(), heard.end(), "ssl"), 0);
}

// A server that offers TLS but cannot be verified: the refusal adds the
// certificate to what to check, and no password went out.
TEST(TlsConnection, AServerOfferingTlsThatFailsNamesTheCertificate) {
  store_test::PasswordThief thief(true);
  auto books = store::open_shared_books(thief_choice(thief, EngineChoice::Tls::verified), std::string(kPassword));
  ASSERT_FALSE(books.ok());
  EXPECT_EQ(books.error(),
            "Le serveur de base de données est injoignable ou a refusé la connexion : vérifiez l'adresse, le port, la "
            "base, l'utilisateur et le mot de passe. Vérifiez aussi le certificat du serveur : il doit porter le nom "
            "« 127.0.0.1 » et être signé par une autorité reconnue par le système.");
  EXPECT_FALSE(heard_password(thief));
}

TEST(TlsConnection, TheTrustedNetworkOptOutIsWhatItSays) {
  store_test::PasswordThief thief;
  const EngineChoice choice = thief_choice(thief, EngineChoice::Tls::trusted_network);
  (void)pg::Connection::open(store::connection_keywords(choice, std::string(kPassword)));
  const auto heard = thief.heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), std::string("password:") + kPassword), heard.end());
  ASSERT_FALSE(heard.empty());
  // The opt-out falls back to clear text after the refused request rather than skipping the
  // request, so the password frame appears only later in the list.
  EXPECT_EQ(heard.front(), "ssl") << "TLS is still asked for first";
}

TEST(TlsConnection, KeywordsOfEachMode) {
  struct Case {
    const char* name;
    std::string host;
    EngineChoice::Tls tls;
    std::string ca_file;
    const char* sslmode;
    const char* sslrootcert;
    const char* channel_binding;
  };
  // The host decides as much as the mode: for a socket folder such as /run/postgresql no TLS
  // keyword is emitted even when verified, and the trusted-network mode drops the chosen authority
  // file while both TLS modes keep channel_binding at prefer.
  const Case cases[] = {
      {"verified, system authorities", "compta.local", EngineChoice::Tls::verified, "", "verify-full",
       store::kSystemCaBundle, "prefer"},
      {"verified, chosen authority", "compta.local", EngineChoice::Tls::verified, "/etc/tamarel/ca.pem", "verify-full",
       "/etc/tamarel/ca.pem", "prefer"},
      {"trusted network", "10.0.0.5", EngineChoice::Tls::trusted_network, "/etc/tamarel/ca.pem", "prefer",
       "(absent)", "prefer"},
      {"local socket: no TLS", "/run/postgresql", EngineChoice::Tls::verified, "", "(absent)", "(absent)",
       "(absent)"},
  };
  for (const Case& c : cases) {
    // Tags each failure with the case's name, since all four cases run inside one test.
    SCOPED_TRACE(c.name);
    const EngineChoice choice{EngineChoice::Engine::postgresql, c.host, 5432, "tamarel", "awa", c.tls, c.ca_file};
    EXPECT_EQ(keyword(choice, "sslmode"), c.sslmode);
    EXPECT_EQ(keyword(choice, "sslrootcert"), c.sslrootcert);
    EXPECT_EQ(keyword(choice, "channel_binding"), c.channel_binding);
  }
}

// A choice file written before the TLS mode existed means the secure
// default; the mode and the authority survive a round trip; an unknown mode
// is a damaged file (the local file is used, the file kept).
TEST(TlsConnection, TheStoredChoiceKeepsItsModeAndOldFilesAreVerified) {
  store_test::TempDir dir;
  const std::string path = dir.file("base-partagee.json");
  // The file holds every field except tls, so the mode read back comes from the reader's default
  // alone.
  std::ofstream(path) << R"({"version": 1, "engine": "postgresql", "host": "h", "port": 5432, "database": "d", "user": "u"})";
  EXPECT_EQ(store::read_engine_choice(path).choice.tls, EngineChoice::Tls::verified);

  // The round trip compares whole choices, so the authority path and both modes must each be
  // written and read back unchanged.
  EngineChoice choice{EngineChoice::Engine::postgresql, "h", 5432, "d", "u", EngineChoice::Tls::verified,
                      "/etc/tamarel/ca.pem"};
  ASSERT_TRUE(store::write_engine_choice(choice, path).ok());
  EXPECT_EQ(store::read_engine_choice(path).choice, choice);
  choice.tls = EngineChoice::Tls::trusted_network;
  ASSERT_TRUE(store::write_engine_choice(choice, path).ok());
  EXPECT_EQ(store::read_engine_choice(path).choice, choice);

  const std::string unknown =
      R"({"version": 1, "engine": "postgresql", "host": "h", "port": 5432, "database": "d", "user": "u", "tls": "disable"})";
  // An unknown mode does not fall back to verified: the whole choice is reset to its default
  // value, and the damage sentence quotes the bad mode.
  std::ofstream(path) << unknown;
  const auto loaded = store::read_engine_choice(path);
  EXPECT_EQ(loaded.choice, EngineChoice{});
  ASSERT_TRUE(loaded.damage);
  EXPECT_NE(loaded.damage->find("le mode de connexion « disable » est inconnu"), std::string::npos) << *loaded.damage;
}

TEST(TlsConnection, TheProbeSendsNothingButTheRequest) {
  store_test::PasswordThief thief;
  // The thief's single recorded frame shows ask_tls stops after the request once the server says
  // no.
  EXPECT_EQ(pg::ask_tls("127.0.0.1", thief.port()), pg::TlsOffer::refused);
  EXPECT_EQ(thief.heard(), std::vector<std::string>{"ssl"});
  // Nobody listening (the thief's port once it is gone): unknown.
  int port = 0;
  {
    // Destroying this thief at the block's end closes its port; refused is kept for a server that
    // answers the request, unknown for one that cannot be reached.
    store_test::PasswordThief gone;
    port = gone.port();
  }
  EXPECT_EQ(pg::ask_tls("127.0.0.1", port), pg::TlsOffer::unknown);
}

}  // namespace
