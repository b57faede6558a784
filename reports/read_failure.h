// How the reports word a failure to read the books: one sentence before the
// store's own text, keeping its kind (a conflict may be run again, a lost
// connection needs the server back).
#pragma once

#include <string>

#include "core/result.h"

namespace reports {

inline Error read_failure(const Error& cause) {
  return make_error("Impossible de lire le journal : " + cause.text, cause.kind);
}

}  // namespace reports
