// One statement over a session (store/session.h), on either engine: binds by
// position, reads the current row by column, and the few shapes every
// domain asks for (one row, whether a row exists, an inserted id).
//
// The binds are kept until the first next() runs the statement; reset()
// forgets the rows and the binds so the same text runs again (on SQLite the
// session keeps it compiled in the connection's cache, on PostgreSQL
// prepared on its connection). Failures are the session's texts: SQLite's
// own messages, a trigger's French refusal, or a French sentence on
// PostgreSQL.
//
// Money leaves the store here and nowhere else: amount() turns the REAL
// columns of the journal (and the numeric sums of PostgreSQL) into
// core::Fcfa, refusing a value that is not a whole number of francs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/money.h"
#include "core/result.h"
#include "store/session.h"

namespace store {

class Query {
 public:
  // The statement `sql`, ready for its binds; a fault in the text shows at
  // the first next().
  Query(Session& session, std::string_view sql) : session_(&session), sql_(sql) {}

  // Binds the parameters ?1, ?2, ... in order, from the next free one.
  Query& bind(std::int64_t value);
  Query& bind(int value) { return bind(static_cast<std::int64_t>(value)); }
  Query& bind(double value);
  Query& bind(core::Fcfa amount) { return bind(amount.francs()); }
  Query& bind(std::string_view text);
  Query& bind(const std::string& text) { return bind(std::string_view(text)); }
  Query& bind(const char* text) { return bind(std::string_view(text)); }
  Query& bind(std::nullptr_t);
  Query& bind(std::optional<std::int64_t> value);
  Query& bind(const std::optional<std::string>& value);

  // Runs the statement at the first call, then moves to the next row: true
  // when one is ready, false after the last.
  Result<bool> next();
  // Ends the current run and forgets the binds.
  void reset() {
    rows_.reset();
    params_.clear();
  }

  // Runs a statement to its end, its rows (if any) unread.
  Result<void> run();
  // Runs an INSERT ... RETURNING id and answers that id.
  Result<std::int64_t> inserted_id();

  // The current row's columns (valid after next() answered true).
  bool is_null(int column) const { return rows_->is_null(column); }
  Kind kind(int column) const { return rows_->kind(column); }
  std::int64_t integer(int column) const { return rows_->int64(column); }
  std::optional<std::int64_t> optional_integer(int column) const;
  double real(int column) const { return rows_->real(column); }
  std::string text(int column) const { return std::string(rows_->text(column)); }
  // Valid until the next call of next().
  std::string_view text_view(int column) const { return rows_->text(column); }
  // A TEXT column that holds valid UTF-8, or the refusal of
  // store/row_reader.h (a row altered by another tool).
  Result<std::string_view> checked_text(int column) const { return rows_->checked_text(column); }
  // An amount (a stored REAL, an integer, or a sum): whole francs within
  // ±2^53, or a French refusal naming the value. NULL reads as 0 (an empty
  // SUM).
  Result<core::Fcfa> amount(int column) const;

  // The rows themselves, for a writer that reads them by column.
  Rows& rows() { return *rows_; }

 private:
  using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
  Session* session_;
  std::string sql_;
  std::vector<Value> params_;
  std::unique_ptr<Rows> rows_;
};

// Runs `sql` with `params` and answers whether it gave a row.
Result<bool> exists(Session& session, std::string_view sql, std::initializer_list<Param> params = {});

// Runs `sql` with `params` and answers `read(query)` for its first row, or
// nothing when there is none: query_one<std::int64_t>(db, sql, {id},
// [](Query& row) { return row.integer(0); }).
template <class T, class Read>
Result<std::optional<T>> query_one(Session& session, std::string_view sql, std::initializer_list<Param> params,
                                   Read read) {
  Query query(session, sql);
  for (const Param& param : params) std::visit([&](const auto& value) { query.bind(value); }, param);
  auto row = query.next();
  if (!row) return row.failure();
  if (!*row) return std::optional<T>();
  return std::optional<T>(read(query));
}

// Calls `each(query)` for every row of `query`, its binds already given;
// `each` returns Result<void>, whose error stops the walk and is answered.
template <class Each>
Result<void> for_each_row(Query& query, Each each) {
  for (;;) {
    auto row = query.next();
    if (!row) return row.failure();
    if (!*row) return {};
    if (auto done = each(query); !done) return done;
  }
}

// Runs `sql` with `params` and calls `each(query)` for every row, as above.
template <class Each>
Result<void> for_each_row(Session& session, std::string_view sql, std::initializer_list<Param> params, Each each) {
  Query query(session, sql);
  for (const Param& param : params) std::visit([&](const auto& value) { query.bind(value); }, param);
  return for_each_row(query, std::move(each));
}

}  // namespace store
