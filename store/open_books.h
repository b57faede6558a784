// The books the program has open, whichever engine keeps them: the local
// file (a store::DbConnection, owned elsewhere and shared with the file
// commands) or a shared PostgreSQL database (a session of its own, owned
// here).
//
// The command tables take this in place of the DbConnection: every domain
// command takes a store::Session and runs through with_session(), over the
// local file's connection or on the server's session alike; only the
// engines' texts and SQL differ, inside the store.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/database.h"
#include "store/engine_choice.h"
#include "store/session.h"
#include "store/sqlite/session.h"

namespace store {

// Runs `work(Session&)` on the local file `db`, over its connection, the
// connection's lock held for the whole call.
template <class Work>
auto with_file_session(DbConnection& db, Work&& work) {
  auto lock = db.lock();
  sqlite::Session session(lock.get());
  return work(static_cast<Session&>(session));
}

class OpenBooks {
 public:
  // The local file `db`, which must outlive this object.
  static OpenBooks local(DbConnection& db);
  // A shared server's books: `session` for every command, `choice` as the
  // dialog shows it.
  static OpenBooks shared(std::unique_ptr<Session> session, EngineChoice choice);

  OpenBooks(OpenBooks&&) = default;

  // The local file, or null on a shared server.
  DbConnection* local_file() const { return local_; }
  bool is_shared() const { return local_ == nullptr; }
  // The engine and server in use (Engine::local for the file).
  const EngineChoice& choice() const { return choice_; }

  // Runs `work(Session&)` on whichever engine: over the local file's
  // connection, its lock held for the whole call, or on the server's
  // session, held by this thread alone meanwhile.
  template <class Work>
  auto with_session(Work&& work) {
    if (local_ != nullptr) return with_file_session(*local_, work);
    std::lock_guard lock(*session_mutex_);
    return work(*session_);
  }

 private:
  OpenBooks() = default;

  DbConnection* local_ = nullptr;
  std::unique_ptr<Session> session_;
  std::unique_ptr<std::mutex> session_mutex_ = std::make_unique<std::mutex>();
  EngineChoice choice_;
};

}  // namespace store

namespace store {

// A libpq connection string for `keywords` (store/engine_choice.h's
// connection_keywords), every value quoted, so no value can add a keyword.
std::string conninfo_text(const std::vector<std::pair<std::string, std::string>>& keywords);

// Opens `choice`'s server with `password` (none: trust or peer
// authentication), brings its schema up to date and answers its books.
// Fails with a French sentence, never the server's text (a connection that
// failed: connection_refusal's).
Result<OpenBooks> open_shared_books(const EngineChoice& choice, const std::optional<std::string>& password);

// The French sentence for a connection to `choice`'s server that could not
// be opened, libpq's failure having become `cause`. When the choice asks
// for a verified TLS connection that the server does not offer, it says so
// and how to opt out (asking the server, see store/postgres/tls_probe.h);
// when the server offers TLS, it adds the certificate to what to check.
std::string connection_refusal(const EngineChoice& choice, const std::string& cause);

}  // namespace store
