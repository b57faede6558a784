/*
 * Keeps the shared server's password in the desktop secret store through libsecret's synchronous
 * calls, all under one schema whose four attributes, host, port, database and user, identify an
 * entry. store, lookup and forget pass the same attribute list, so an entry saved by one is found
 * by the others. Each wraps the returned GError in ErrorHandle so it is freed on every path, and
 * turns any error into the same French sentence.
 */
#include "store/shared_password.h"

#include <libsecret/secret.h>

#include <memory>

namespace store {

namespace {

const SecretSchema* schema() {
  // This is a function-local static, so every call passes the same schema object. The entry with a
  // null name ends the attribute list.
  static const SecretSchema kSchema = {
      "com.tamarel.Tamarel.BasePartagee",
      SECRET_SCHEMA_NONE,
      {
          {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
          {"database", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &kSchema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

// libsecret's message (English, D-Bus details) is for logs: the person
// reads one sentence.
Error secret_store_error() {
  return make_error(
      "Le trousseau de mots de passe du bureau est indisponible ou verrouillé : le mot de passe du serveur n'a pas pu "
      "y être lu ni enregistré.");
}

}  // namespace

Result<void> store_password(const EngineChoice& choice, const std::string& password) {
  GError* raw = nullptr;
  // The label is what the keyring shows for the entry; it names the database and host but not the
  // user or port.
  const std::string label = "Tamarel : base partagée " + choice.database + " sur " + choice.host;
  // The entry is saved in the default collection. The attribute pairs end with nullptr, and port
  // is passed as an integer to match its schema type.
  const gboolean stored = secret_password_store_sync(
      schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr, &raw, "host", choice.host.c_str(),
      "port", choice.port, "database", choice.database.c_str(), "user", choice.user.c_str(), nullptr);
  ErrorHandle error(raw);
  // Either a false return or a set error counts as failure.
  if (!stored || error) return secret_store_error();
  return {};
}

Result<std::optional<std::string>> lookup_password(const EngineChoice& choice) {
  GError* raw = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), nullptr, &raw, "host", choice.host.c_str(), "port", choice.port,
                                             "database", choice.database.c_str(), "user", choice.user.c_str(), nullptr);
  ErrorHandle error(raw);
  // secret_password_free wipes the copy libsecret made before freeing it.
  std::unique_ptr<gchar, decltype(&secret_password_free)> password(found, &secret_password_free);
  // On the error path the password handle still frees whatever libsecret returned.
  if (error) return secret_store_error();
  // A null result with no error means no entry matches: that gives an empty optional, not a
  // failure.
  if (!password) return std::optional<std::string>();
  return std::optional<std::string>(password.get());
}

Result<void> forget_password(const EngineChoice& choice) {
  GError* raw = nullptr;
  (void)secret_password_clear_sync(schema(), nullptr, &raw, "host", choice.host.c_str(), "port", choice.port, "database",
                                   choice.database.c_str(), "user", choice.user.c_str(), nullptr);
  // The boolean from clear_sync is ignored, since it is false when nothing matched; only a set
  // error fails.
  ErrorHandle error(raw);
  if (error) return secret_store_error();
  return {};
}

}  // namespace store
