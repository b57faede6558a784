/*
 * Runs the store's statements over one PostgreSQL connection through libpq. query() turns each
 * bound value into text with a type OID. It gets a statement name from prepared(), keyed by the
 * type letters and the SQL text and prepared with $N placeholders on first use. It then runs that
 * statement with PQexecPrepared and wraps the result in ResultRows, which steps through the
 * fetched rows. begin(), commit() and rollback() follow the connection's transaction status:
 * inside a transaction they use the savepoint "ledger", outside it BEGIN, COMMIT and ROLLBACK.
 * revive() reconnects and empties statements_, because prepared names exist only on the connection
 * that prepared them.
 */
#include "store/postgres/session.h"

#include <charconv>
#include <cstdlib>
#include <vector>

#include "store/postgres/error_sentence.h"
#include "store/postgres/migration.h"

namespace store::postgres {

namespace {

// Type OIDs of the server's catalogue (pg_type.h), fixed since forever.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Every failure in this file passes through here to become the Error its caller answers.
Error refusal(const ServerError& error) { return refusal_of(error); }

// A statement's failure as the server described it, or the connection's.
ServerError failure(PGconn* conn, const PGresult* result) {
  // With no result at all, the SQLSTATE falls back to 08006 (connection failure) and the message
  // to the connection's own.
  const char* field = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* constraint = result != nullptr ? PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME) : nullptr;
  const char* primary = result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  return {field != nullptr ? field : "08006", constraint != nullptr ? constraint : "",
          result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn), primary != nullptr ? primary : ""};
}

// COMMAND_OK covers statements without rows, PREPARE included; TUPLES_OK covers those that return
// rows.
bool succeeded(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// row_ starts at -1, so the first next() lands on row 0; every value is read from libpq's text
// form.
class ResultRows final : public Rows {
 public:
  explicit ResultRows(QueryResult result, PGresult* raw) : result_(std::move(result)), raw_(raw) {}

  // With 2 rows, next() answers true, true, then false.
  Result<bool> next() override { return ++row_ < result_.rows(); }

  // The kind comes from the column's type OID. Booleans count as integers, and int64() reads them
  // as 1 or 0. Types not listed, dates and varchar among them, read as text.
  Kind kind(int column) const override {
    if (result_.is_null(row_, column)) return Kind::null;
    switch (PQftype(raw_, column)) {
      case kBool:
      case kInt2:
      case kInt4:
      case kInt8:
      case kOid: return Kind::integer;
      case kFloat4:
      case kFloat8:
      case kNumeric: return Kind::real;
      case kBytea: return Kind::blob;
      default: return Kind::text;
    }
  }
  std::int64_t int64(int column) const override {
    const std::string_view value = result_.text(row_, column);
    if (PQftype(raw_, column) == kBool) return value == "t" ? 1 : 0;
    std::int64_t number = 0;
    // A text that is not a number leaves `number` at 0.
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
  }
  double real(int column) const override {
    // The text ends with a NUL of libpq's.
    return result_.is_null(row_, column) ? 0.0 : std::strtod(result_.text(row_, column).data(), nullptr);
  }
  std::string_view text(int column) const override { return result_.text(row_, column); }
  Result<std::string_view> checked_text(int column) const override {
    // The server keeps only valid UTF-8 in a text column.
    if (kind(column) != Kind::text) {
      // Any other kind is refused, NULL included.
      return make_error("Une valeur enregistrée n'est pas un texte (colonne " + std::to_string(column) + ").");
    }
    return text(column);
  }

 private:
  QueryResult result_;
  PGresult* raw_;  // owned by result_
  int row_ = -1;
};

// The text form of a parameter and its type's OID (0: let the server infer).
std::optional<std::string> value_text(const Param& param, Oid& type) {
  // The OIDs chosen here must match the type letters of query() and prepared().
  if (const auto* value = std::get_if<std::int64_t>(&param)) {
    type = kInt8;
    return std::to_string(*value);
  }
  if (const auto* value = std::get_if<double>(&param)) {
    type = kFloat8;
    char text[32];
    // A double's shortest form fits well within the 32 characters.
    const auto end = std::to_chars(text, text + sizeof text, *value).ptr;  // shortest exact form
    return std::string(text, end);
  }
  if (const auto* value = std::get_if<std::string_view>(&param)) {
    type = kText;
    return std::string(*value);
  }
  // Any other alternative is sent as SQL NULL, with its type left to the server.
  type = 0;
  return std::nullopt;
}

}  // namespace

// Only the '?' becomes '$' and the digits are copied, so "a = ?1 AND b = '?2'" gives "a = $1 AND b
// = '?2'". A '?' not followed by a digit is kept. A doubled quote closes and reopens the quote, so
// the quote state stays right.
std::string dollar_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
      out += '$';
      continue;
    }
    out += c;
  }
  return out;
}

Result<std::unique_ptr<Session>> Session::open(const std::string& conninfo) {
  auto connection = Connection::open(conninfo);
  if (!connection) return refusal(connection.error());
  // The schema is migrated on the fresh connection before any Session exists; on failure the
  // connection is dropped with the local value.
  if (auto migrated = migrate(*connection); !migrated) return migrated.failure();
  return std::unique_ptr<Session>(new Session(std::move(connection).value()));
}

Result<const std::string*> Session::prepared(std::string_view sql, const std::string& types) {
  // The same SQL with other types, such as NULL instead of an integer in ?2, gets a statement of
  // its own.
  std::string key = types + '\n';
  key.append(sql);
  if (auto found = statements_.find(key); found != statements_.end()) return &found->second;
  std::vector<Oid> oids;
  // 'n' (NULL) maps to OID 0, so the server infers that parameter's type.
  for (char t : types) oids.push_back(t == 'i' ? kInt8 : t == 'r' ? kFloat8 : t == 't' ? kText : 0);
  // Names run tamarel_1, tamarel_2, and so on. Entries are removed only when revive() clears them
  // all, so size + 1 is always unused on the current connection.
  std::string name = "tamarel_" + std::to_string(statements_.size() + 1);
  PGresult* raw = PQprepare(connection_.get(), name.c_str(), dollar_placeholders(sql).c_str(),
                            static_cast<int>(oids.size()), oids.data());
  // result frees raw on every return below.
  QueryResult result(raw);
  if (raw == nullptr || !succeeded(raw)) return refusal(failure(connection_.get(), raw));
  // The pointer stays valid until statements_ is cleared.
  return &statements_.emplace(std::move(key), std::move(name)).first->second;
}

Result<std::unique_ptr<Rows>> Session::query(std::string_view sql, std::span<const Param> params) {
  // libpq reports UNKNOWN when the connection is bad; reopening it here forgets every prepared
  // statement.
  if (PQtransactionStatus(connection_.get()) == PQTRANS_UNKNOWN) {
    if (auto revived = revive(false); !revived) return revived.failure();
  }
  std::string types;
  std::vector<std::optional<std::string>> texts;
  texts.reserve(params.size());
  for (const Param& param : params) {
    Oid type = 0;
    texts.push_back(value_text(param, type));
    // libpq passes values as C strings, so a NUL would cut the value short; it is refused with
    // SQLSTATE 22021 instead.
    if (texts.back() && texts.back()->find('\0') != std::string::npos) {
      return refusal(ServerError{"22021", "", "a parameter holds a NUL byte"});
    }
    types += type == kInt8 ? 'i' : type == kFloat8 ? 'r' : type == kText ? 't' : 'n';
  }
  auto name = prepared(sql, types);
  if (!name) return name.failure();
  std::vector<const char*> values;
  values.reserve(texts.size());
  for (const auto& text : texts) values.push_back(text ? text->c_str() : nullptr);
  // The parameters are sent as text, and result format 0 asks for text results, which ResultRows
  // reads.
  PGresult* raw = PQexecPrepared(connection_.get(), (*name)->c_str(), static_cast<int>(values.size()), values.data(),
                                 nullptr, nullptr, 0);
  QueryResult result(raw);
  if (raw == nullptr || !succeeded(raw)) return refusal(failure(connection_.get(), raw));
  // raw is kept beside result for PQftype.
  return std::unique_ptr<Rows>(std::make_unique<ResultRows>(std::move(result), raw));
}

Result<void> Session::control(const char* sql) {
  auto done = connection_.exec(sql);
  if (!done) return refusal(done.error());
  return {};
}

Result<void> Session::revive(bool force) {
  if (!force && connection_.alive()) return {};
  // A fresh session knows none of the old one's prepared statements.
  statements_.clear();
  if (auto reopened = connection_.reopen(); !reopened) return refusal(reopened.error());
  return {};
}

Result<bool> Session::begin() {
  const PGTransactionStatusType status = PQtransactionStatus(connection_.get());
  // An open transaction, even a failed one, makes this a nested begin on the savepoint. The true
  // tells the caller to pass nested to commit() or rollback().
  const bool nested = status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
  if (nested) {
    auto begun = control("SAVEPOINT ledger");
    if (!begun) return begun.failure();
    return true;
  }
  // A lost connection is reopened only here, outside any transaction.
  if (auto revived = revive(false); !revived) return revived.failure();
  auto begun = connection_.exec("BEGIN");
  // The server restarted or the network was cut since the last call (libpq
  // learns it only now): the failed BEGIN did nothing, so connecting again
  // and retrying once is safe.
  const std::string_view sqlstate = begun ? std::string_view() : std::string_view(begun.error().sqlstate);
  // Class 08 covers connection exceptions and 57P covers server shutdowns; only one retry is made.
  if (sqlstate.starts_with("08") || sqlstate.starts_with("57P")) {
    if (auto revived = revive(true); !revived) return revived.failure();
    begun = connection_.exec("BEGIN");
  }
  if (!begun) return refusal(begun.error());
  return false;
}

Result<void> Session::commit(bool nested) { return control(nested ? "RELEASE SAVEPOINT ledger" : "COMMIT"); }

// A nested rollback undoes the work since the savepoint and releases it, leaving the outer
// transaction open. A top-level ROLLBACK is skipped when the connection is dead or idle. Errors
// are ignored on both paths.
void Session::rollback(bool nested) {
  if (nested) {
    (void)connection_.exec("ROLLBACK TO SAVEPOINT ledger; RELEASE SAVEPOINT ledger");
  } else if (connection_.alive() && PQtransactionStatus(connection_.get()) != PQTRANS_IDLE) {
    (void)connection_.exec("ROLLBACK");
  }
}

}  // namespace store::postgres
