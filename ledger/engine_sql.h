// The few statements of the books whose SQL differs per engine, one set per
// engine in ledger/sqlite_sql.h and ledger/postgres_sql.h.
#pragma once

#include <string_view>

#include "store/session.h"

namespace ledger {

struct EngineSql {
  // One column: a voucher id not yet given, greater than ?1 (an integer).
  std::string_view next_piece_id;
  // Serialises validations until the transaction ends; "" when the
  // engine's transaction already does.
  std::string_view lock_chain;
  // Locks the header of the voucher ?1 until the transaction ends, so no
  // other workstation changes or validates it meanwhile; "" when the
  // engine's transaction already keeps others out.
  std::string_view lock_piece;
  // Every piece text whose lines do not balance: piece, total debit, total
  // credit, whether its voucher is validated.
  std::string_view unbalanced;
  // The listing's filter on an account prefix: lines from ?7 up to ?8.
  std::string_view account_range;
  // Closes the exercice ?1 (an integer), stamped with the UTC time.
  std::string_view close_year;
};

// The set for the session's engine.
const EngineSql& engine_sql(const store::Session& session);

}  // namespace ledger
