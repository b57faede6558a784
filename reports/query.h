// A statement of the reports over a store::Session: binds by position, reads
// columns.
//
// Thin on purpose: the SQL says what is read; this only keeps the values
// bound until the statement runs (at the first step) and reads the columns
// as the reports want them. Failures are the session's texts (SQLite's own
// messages, or a French sentence on PostgreSQL) that the commands word for
// the page.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "reports/amounts.h"
#include "store/session.h"

namespace reports {

class Query {
 public:
  static Result<Query> prepare(store::Session& session, std::string_view sql) { return Query(session, sql); }

  Query& text(int index, std::string_view value) {
    slot(index) = std::string(value);
    return *this;
  }
  Query& integer(int index, std::int64_t value) {
    slot(index) = value;
    return *this;
  }
  Query& null(int index) {
    slot(index) = nullptr;
    return *this;
  }

  // True when a row is ready; false at the end. The statement runs at the
  // first step after prepare() or reset().
  Result<bool> step() {
    if (!rows_) {
      std::vector<store::Param> params;
      params.reserve(values_.size());
      for (const Value& value : values_) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
          params.emplace_back(*number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
          params.emplace_back(std::string_view(*text));
        } else {
          params.emplace_back(nullptr);
        }
      }
      auto rows = session_->query(sql_, params);
      if (!rows) return make_error(rows.error());
      rows_ = std::move(rows).value();
    }
    return rows_->next();
  }
  // Ends the current run; the values stay bound until set again.
  void reset() { rows_.reset(); }

  std::string text_at(int column) const { return std::string(rows_->text(column)); }
  std::int64_t integer_at(int column) const { return rows_->int64(column); }
  // A sum of the journal's amounts: whole francs. SQLite sums its REAL
  // column as a double (exact below 2^53); PostgreSQL's SQL sums them as
  // numeric, read back exactly.
  Amount amount_at(int column) const {
    if (rows_->kind(column) == store::Kind::integer) return rows_->int64(column);
    return static_cast<Amount>(std::llround(rows_->real(column)));
  }
  double real_at(int column) const { return rows_->real(column); }
  bool is_null(int column) const { return rows_->is_null(column); }

 private:
  using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;

  Query(store::Session& session, std::string_view sql) : session_(&session), sql_(sql) {}

  Value& slot(int index) {
    if (values_.size() < static_cast<std::size_t>(index)) values_.resize(index);
    return values_[index - 1];
  }

  store::Session* session_;
  std::string sql_;
  std::vector<Value> values_;
  std::unique_ptr<store::Rows> rows_;
};

}  // namespace reports
