// A books command run on a local file as the bridge runs it: on a session
// over the connection, its lock held for the call.
#pragma once

#include <utility>

#include "store/database.h"
#include "store/open_books.h"

namespace test_support {

template <class Command, class... Args>
auto on_file(store::DbConnection& db, Command command, Args&&... args) {
  return store::with_file_session(
      db, [&](store::Session& session) { return command(session, std::forward<Args>(args)...); });
}

}  // namespace test_support
