// The French sentence a person reads for a ServerError.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "store/postgres/server_error.h"

namespace store::postgres {

// The sentence of a deadlock or serialisation failure (SQLSTATE class 40):
// the work was undone and may simply be run again.
inline constexpr std::string_view kConcurrentChange =
    "Un autre poste modifiait les mêmes données au même moment : recommencez l'opération.";

// The sentence of a statement the server gave up on (lock_not_available
// 55P03 after lock_timeout, query_canceled 57014 after statement_timeout):
// most often another workstation, or a person in psql, keeps the rows.
inline constexpr std::string_view kServerTooSlow =
    "Le serveur de base de données n'a pas répondu à temps : un autre poste garde peut-être ces données ouvertes. "
    "Réessayez dans un moment.";

// A refusal by a constraint of ours gets its own sentence (see dialect.h);
// otherwise the SQLSTATE's class picks one ("40001": another workstation
// changed the same rows). "P0001", raised by our own functions, shows their
// French text. Never the server's own message. Cannot fail.
std::string french_sentence(const ServerError& error);

// What the caller may do about `error`: run again (class 40), wait less
// (lock_not_available 55P03, query_canceled 57014 from a timeout), reconnect
// (class 08, or no SQLSTATE), or nothing but show it.
ErrorKind error_kind(const ServerError& error);

// The French sentence and its kind together.
inline Error refusal_of(const ServerError& error) { return make_error(french_sentence(error), error_kind(error)); }

}  // namespace store::postgres
