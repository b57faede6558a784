// The French sentence a person reads for a ServerError.
#pragma once

#include <string>

#include "store/postgres/server_error.h"

namespace store::postgres {

// A refusal by a constraint of ours gets its own sentence (see dialect.h);
// otherwise the SQLSTATE's class picks one ("40001": another workstation
// changed the same rows). "P0001", raised by our own functions, shows their
// French text. Never the server's own message. Cannot fail.
std::string french_sentence(const ServerError& error);

}  // namespace store::postgres
