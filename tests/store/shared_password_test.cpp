// The shared server's password in a real Secret Service (GNOME Keyring in a
// private D-Bus session: scripts/with-secret-service.sh, which CTest runs
// this test under): saved, found by its server's four attributes only,
// replaced, and forgotten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "store/shared_password.h"

namespace {

using store::EngineChoice;

// CTest runs this case alone with D-Bus pointing nowhere: a real libsecret
// that finds no Secret Service answers with one French sentence.
TEST(SharedPasswordWithoutService, EachCallGivesAFrenchSentence) {
  // The variable is the only thing this case checks before running; without it a desktop session
  // with a working keyring could answer, and none of the failures asserted below would hold.
  if (std::getenv("TAMAREL_SECRET_SERVICE_ABSENT") == nullptr) GTEST_SKIP() << "run by CTest with no D-Bus session";
  const EngineChoice server{EngineChoice::Engine::postgresql, "compta.local", 5432, "livres", "awa"};
  const std::string sentence =
      "Le trousseau de mots de passe du bureau est indisponible ou verrouillé : le mot de passe du serveur n'a pas pu "
      "y être lu ni enregistré.";
  // Store, lookup and forget are each expected to fail with the identical sentence; none of them
  // may report an empty success when the service is missing.
  auto stored = store::store_password(server, "x");
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), sentence);
  auto found = store::lookup_password(server);
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), sentence);
  auto forgotten = store::forget_password(server);
  ASSERT_FALSE(forgotten.ok());
  EXPECT_EQ(forgotten.error(), sentence);
}

class SharedPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    // This skip comes first and carries the reason given in TAMAREL_NO_SECRET_SERVICE; the D-Bus
    // check after it only catches a run started outside the wrapper script.
    if (const char* why = std::getenv("TAMAREL_NO_SECRET_SERVICE")) GTEST_SKIP() << "no Secret Service to test against: " << why;
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
      GTEST_SKIP() << "no D-Bus session: run this test through scripts/with-secret-service.sh";
    }
  }
  // The four fields the stored secret is matched on are host, port, database and user; the engine
  // is the same for every choice in these tests.
  const EngineChoice server_{EngineChoice::Engine::postgresql, "compta.local", 5432, "livres", "awa"};
};

TEST_F(SharedPassword, IsSavedFoundReplacedAndForgotten) {
  // Forgets first, so a secret left by an earlier run cannot make the first lookup find something;
  // forgetting when nothing is stored must still succeed.
  ASSERT_TRUE(store::forget_password(server_).ok());
  // A missing secret is a successful lookup holding an empty optional, not an error.
  auto none = store::lookup_password(server_);
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_FALSE(*none);

  // The password mixes a space, quotes, a backslash and an accented letter to check that it comes
  // back byte for byte.
  ASSERT_TRUE(store::store_password(server_, "s3cret 'é\\\"").ok());
  auto found = store::lookup_password(server_);
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_EQ(*found, "s3cret 'é\\\"");

  // Storing again for the same server replaces the earlier secret rather than adding a second one
  // that a lookup might return instead.
  ASSERT_TRUE(store::store_password(server_, "nouveau").ok());
  EXPECT_EQ(*store::lookup_password(server_).value(), "nouveau");

  ASSERT_TRUE(store::forget_password(server_).ok());
  EXPECT_FALSE(*store::lookup_password(server_));
}

TEST_F(SharedPassword, BelongsToOneServerDatabaseAndUser) {
  ASSERT_TRUE(store::store_password(server_, "premier").ok());
  // Each choice differs from server_ in exactly one of the four attributes, so a match on any
  // subset of them would be caught here.
  for (EngineChoice other : {EngineChoice{server_.engine, "autre.local", 5432, "livres", "awa"},
                             EngineChoice{server_.engine, "compta.local", 5433, "livres", "awa"},
                             EngineChoice{server_.engine, "compta.local", 5432, "autres", "awa"},
                             EngineChoice{server_.engine, "compta.local", 5432, "livres", "ibra"}}) {
    auto found = store::lookup_password(other);
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_FALSE(*found) << other.host << " " << other.port << " " << other.database << " " << other.user;
  }
  // A secret for another user must leave the first one untouched, and forgetting server_ must
  // remove only its own entry.
  ASSERT_TRUE(store::store_password(EngineChoice{server_.engine, "compta.local", 5432, "livres", "ibra"}, "second").ok());
  EXPECT_EQ(*store::lookup_password(server_).value(), "premier");
  ASSERT_TRUE(store::forget_password(server_).ok());
  EXPECT_EQ(*store::lookup_password(EngineChoice{server_.engine, "compta.local", 5432, "livres", "ibra"}).value(), "second");
}

}  // namespace
