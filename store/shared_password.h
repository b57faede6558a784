// The shared server's password in the desktop's secret store (the Secret
// Service: GNOME Keyring, KWallet), through libsecret, never in a file. An
// entry is found by the server's address, port, database and user, under
// the schema com.tamarel.Tamarel.BasePartagee.
//
// Each call talks to the secret store over D-Bus and may wait on it (an
// unlock prompt): call them off the GTK thread.
#pragma once

#include <optional>
#include <string>

#include "core/result.h"
#include "store/engine_choice.h"

namespace store {

// Saves `password` for `choice`'s server, replacing any saved one.
// Fails with a French sentence (no secret store running, store locked and
// the unlock refused).
Result<void> store_password(const EngineChoice& choice, const std::string& password);

// The password saved for `choice`'s server, or nullopt when none is.
// Fails with a French sentence.
Result<std::optional<std::string>> lookup_password(const EngineChoice& choice);

// Removes the password saved for `choice`'s server; none saved is fine.
// Fails with a French sentence.
Result<void> forget_password(const EngineChoice& choice);

}  // namespace store
