// A command that exists in both forms (the local file's and the shared
// server's) registered once, taking the open books: the table declares
// State<store::OpenBooks> and `on_open_books(file_form, server_form)`.
#pragma once

#include <sqlite3.h>

#include "core/json.h"
#include "store/database.h"
#include "store/open_books.h"
#include "store/session.h"

namespace bridge {

template <class R>
auto on_open_books(R (*on_file)(store::DbConnection&, const Json&), R (*on_server)(store::Session&, const Json&)) {
  return [on_file, on_server](store::OpenBooks& books, const Json& args) {
    return books.either([&](store::DbConnection& db) { return on_file(db, args); },
                        [&](store::Session& session) { return on_server(session, args); });
  };
}

// The same for a file form over the connection of a held lock.
template <class R>
auto on_open_books(R (*on_file)(sqlite3*, const Json&), R (*on_server)(store::Session&, const Json&)) {
  return [on_file, on_server](store::OpenBooks& books, const Json& args) {
    return books.either(
        [&](store::DbConnection& db) {
          auto lock = db.lock();
          return on_file(lock.get(), args);
        },
        [&](store::Session& session) { return on_server(session, args); });
  };
}

}  // namespace bridge
