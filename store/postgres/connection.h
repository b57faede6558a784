// One libpq connection (PGconn), closed when it goes out of scope.
//
// A thin layer of our own over libpq rather than libpqxx: libpqxx reports
// failures with exceptions, the store speaks with values, and the store
// needs a tiny surface (connect, run a statement with parameters, read text
// values), which libpq's C interface already gives.
#pragma once

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/postgres/query_result.h"
#include "store/postgres/server_error.h"

namespace store::postgres {

// A statement parameter in text form; nullopt is SQL NULL.
using Parameter = std::optional<std::string>;

// How long a statement of ours waits on the server before it gives up: the
// server cancels it (SQLSTATE 55P03 for a lock, 57014 for a statement), the
// transaction around it is undone, and the command answers with a French
// sentence instead of waiting for ever.
//
// lock_timeout 10 s: the writes of this program hold their locks for a
// fraction of a second, so a wait of 10 s means another workstation (or a
// person in psql) keeps the rows, and the user is better told than left
// waiting. statement_timeout 60 s: the heaviest statement of the books (a
// ledger over several years, a closing's totals, a table copied to the
// server) runs in seconds on a business's books; a minute leaves a wide
// margin for a slow server while still ending a statement that hangs.
struct SessionTimeouts {
  int lock_timeout_ms = 10'000;
  int statement_timeout_ms = 60'000;
};

// The timeouts every connection sets: the defaults above, each replaced by
// the environment's TAMAREL_PG_LOCK_TIMEOUT_MS or
// TAMAREL_PG_STATEMENT_TIMEOUT_MS when it holds a whole number of
// milliseconds from 1 to 86,400,000 (an administrator's slow server, or a
// test that needs a refusal in a second); any other value is ignored.
SessionTimeouts session_timeouts(const char* (*read_environment)(const char* name));

class Connection {
 public:
  // Connects with a libpq connection string ("host=/run/x dbname=y user=z")
  // and sets the session up: UTF-8 on the wire, ISO dates, doubles written
  // in their shortest exact form, the timeouts of session_timeouts. Fails with sqlstate "" when no session
  // could be opened (server unreachable, login or database refused: libpq
  // does not tell these apart by code).
  static Outcome<Connection> open(const std::string& conninfo);

  // The same, from libpq keywords and values ({"host", "compta.local"},
  // {"password", ...}): each value reaches libpq as it is, whatever quotes,
  // spaces or backslashes it holds. (store/engine_choice.h builds them.)
  static Outcome<Connection> open(const std::vector<std::pair<std::string, std::string>>& keywords);

  // Runs `sql`, one or more statements without parameters, as one simple
  // query (the server runs them in one implicit transaction unless they
  // hold their own). Fails with the first statement's ServerError.
  Outcome<Done> exec(std::string_view sql);

  // Runs one statement with $1, $2, ... bound to `parameters` (text form,
  // types inferred by the server or given by casts in `sql`). Values are
  // never spliced into the text. A parameter holding a NUL byte is refused
  // with sqlstate "22021" before anything is sent: libpq would cut it there.
  Outcome<QueryResult> query(std::string_view sql, const std::vector<Parameter>& parameters = {});

  // What a COPY's producer says after filling its chunk.
  enum class CopyStep { more, done, abort };

  // Runs `copy_sql`, a COPY ... FROM STDIN in text format, sending the rows
  // `next` writes: it is called with an empty buffer, fills it with whole
  // rows and answers more (send and call again), done (send, then end the
  // COPY) or abort (end the COPY as failed: the statement, and the
  // transaction around it, fail). Fails with the server's ServerError (a row
  // refused by a constraint surfaces here), or with sqlstate "57014" when
  // the producer aborted.
  Outcome<Done> copy_in(std::string_view copy_sql, const std::function<CopyStep(std::string& chunk)>& next);

  // False once the server is gone (killed, restarted, network cut); a
  // statement that meets a lost connection fails with sqlstate "08006".
  bool alive() const { return PQstatus(conn_.get()) == CONNECTION_OK; }

  // Connects again with the same connection string and sets the session up
  // again (after a restart of the server, say). Fails as open() does.
  Outcome<Done> reopen();

  PGconn* get() const { return conn_.get(); }

 private:
  struct Finish {
    void operator()(PGconn* conn) const { PQfinish(conn); }
  };
  explicit Connection(PGconn* conn) : conn_(conn) {}

  std::unique_ptr<PGconn, Finish> conn_;
};

}  // namespace store::postgres
