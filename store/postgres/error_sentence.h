// The French sentence a person reads for a ServerError.
#pragma once

#include <string>
#include <string_view>

#include "store/postgres/server_error.h"

namespace store::postgres {

// The sentence of a deadlock or serialisation failure (SQLSTATE class 40):
// the work was undone and may simply be run again.
inline constexpr std::string_view kConcurrentChange =
    "Un autre poste modifiait les mêmes données au même moment : recommencez l'opération.";

// A refusal by a constraint of ours gets its own sentence (see dialect.h);
// otherwise the SQLSTATE's class picks one ("40001": another workstation
// changed the same rows). "P0001", raised by our own functions, shows their
// French text. Never the server's own message. Cannot fail.
std::string french_sentence(const ServerError& error);

}  // namespace store::postgres
