// One PGresult, cleared when it goes out of scope, read as text.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string_view>

namespace store::postgres {

class QueryResult {
 public:
  explicit QueryResult(PGresult* result) : result_(result) {}

  int rows() const { return PQntuples(result_.get()); }
  int columns() const { return PQnfields(result_.get()); }
  bool is_null(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  // The value in text form; empty for NULL. Valid while this object lives.
  std::string_view text(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
  }
  std::string_view column_name(int column) const { return PQfname(result_.get(), column); }
  const PGresult* raw() const { return result_.get(); }
  // Rows an INSERT, UPDATE or DELETE touched (0 for other statements).
  int affected_rows() const;

 private:
  struct Clear {
    void operator()(PGresult* result) const { PQclear(result); }
  };
  std::unique_ptr<PGresult, Clear> result_;
};

}  // namespace store::postgres
