// A statement with the typed binds and reads the trade commands use, run
// through the books' session (store/session.h) on either engine.
//
// The parameters are bound in order (?1, ?2, ...) and kept until the first
// step() runs the statement; reset() forgets the rows and the binds so the
// same text runs again (on SQLite the session keeps it compiled in the
// connection's cache). The trade tables hold whole francs and ids, bound and
// read as 64-bit integers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "store/session.h"

namespace trade {

class Query {
 public:
  // Makes the statement `sql` ready for its binds; the session reports any
  // failure of the text at the first step().
  static Result<Query> prepare(store::Session& db, std::string_view sql);

  // Binds the parameters ?1, ?2, ... in order, from the next free one.
  Query& bind(std::int64_t value);
  Query& bind(std::string_view text);
  Query& bind(const std::string& text) { return bind(std::string_view(text)); }
  Query& bind(const char* text) { return bind(std::string_view(text)); }
  Query& bind(std::optional<std::int64_t> value);

  // One step: true when a row is ready. Fails with the session's text
  // (SQLite's message, the French text of a trigger that refused the
  // change, or a French sentence on PostgreSQL).
  Result<bool> step();
  // Makes the statement ready to run again with new binds from ?1; on
  // SQLite its statement goes back to the cache, releasing what it read.
  void reset() {
    rows_.reset();
    params_.clear();
  }
  // Runs a statement that gives no row.
  Result<void> run();
  // Runs an INSERT ... RETURNING id and answers that id.
  Result<std::int64_t> inserted_id();

  std::int64_t integer(int column) const { return rows_->int64(column); }
  double real(int column) const { return rows_->real(column); }
  std::string text(int column) const { return std::string(rows_->text(column)); }
  bool is_null(int column) const { return rows_->is_null(column); }
  std::optional<std::int64_t> optional_integer(int column) const;

 private:
  Query(store::Session& db, std::string_view sql) : db_(&db), sql_(sql) {}

  using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;
  store::Session* db_;
  std::string sql_;
  std::vector<Value> params_;
  std::unique_ptr<store::Rows> rows_;
};

}  // namespace trade
