// The trade commands called by name, as the page calls them.
#pragma once

#include <string>

#include "core/json.h"
#include "core/result.h"
#include "store/database.h"
#include "store/session.h"
#include "store/sqlite/session.h"
#include "trade/commands.h"

namespace trade_test {

// Runs the trade command `name` on `db`.
inline Result<Json> call(store::Session& db, const std::string& name, const Json& args) {
  for (const auto& [command, function] : trade::session_commands()) {
    if (command == name) return function(db, args);
  }
  return make_error("no command " + name);
}

// The same on a local file, through a session over its connection, whose
// lock is held for the call (as the bridge runs it).
inline Result<Json> call(store::DbConnection& db, const std::string& name, const Json& args) {
  auto lock = db.lock();
  store::sqlite::Session session(lock.get());
  return call(session, name, args);
}

}  // namespace trade_test
