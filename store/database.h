// The database file, its schema, and the shared connection.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>

#include "core/result.h"

namespace store {

// Owns a sqlite3 connection; closes it when destroyed, after finalising the
// statements its cache kept (store/statement_cache.h).
struct SqliteCloser {
  void operator()(sqlite3* db) const;
};
using Connection = std::unique_ptr<sqlite3, SqliteCloser>;

// The file name, relative to the working directory at start-up.
inline constexpr const char* kDatabaseFile = "tamarel.db";

// Opens (creating when missing) `path` read-write, switches on extended
// result codes, sets the 5000 ms busy timeout, creates the three tables
// when absent and runs the schema migrations the file has not had yet (see
// store/migration.h). Fails with a description of the database error (its
// kind, extended result code and SQLite's message), or with the migration's
// text, e.g. for a file written by a newer version, which is left untouched;
// nothing is left open then.
Result<Connection> open_database(const std::string& path = kDatabaseFile);

// The shared state that owns the single open connection behind a lock.
// Whoever holds the lock has exclusive use of the connection.
class DbConnection {
 public:
  explicit DbConnection(Connection connection) : connection_(std::move(connection)) {}
  DbConnection(DbConnection&&) = delete;

  // RAII access: the lock is held for the life of the returned object.
  class Lock {
   public:
    explicit Lock(DbConnection& owner) : guard_(owner.mutex_), db_(owner.connection_.get()) {}
    sqlite3* get() const { return db_; }

   private:
    std::lock_guard<std::mutex> guard_;
    sqlite3* db_;
  };
  Lock lock() { return Lock(*this); }

 private:
  std::mutex mutex_;
  Connection connection_;
};

}  // namespace store
