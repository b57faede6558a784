#include "store/postgres/connection.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace store::postgres {

namespace {

// The connection's own failure, with libpq's message: "" when no session
// could be opened, kConnectionLost once a session was open.
constexpr const char* kConnectionLost = "08006";
ServerError connection_error(PGconn* conn, const char* sqlstate) {
  return {sqlstate, "", conn != nullptr ? PQerrorMessage(conn) : "out of memory"};
}

// A statement's failure as the server described it; a failure without a
// SQLSTATE is libpq's own (the connection broke before an answer).
ServerError statement_error(PGconn* conn, const PGresult* result) {
  if (result == nullptr) return connection_error(conn, kConnectionLost);
  const char* sqlstate = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  const char* constraint = PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME);
  const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  return {sqlstate != nullptr ? sqlstate : kConnectionLost, constraint != nullptr ? constraint : "", PQresultErrorMessage(result),
          primary != nullptr ? primary : ""};
}

bool succeeded(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Reads every pending result of a sent command (libpq wants them all read
// before the next one): the first failure wins, then a connection that died.
Outcome<Done> read_all_results(PGconn* conn) {
  std::optional<ServerError> failure;
  while (PGresult* raw = PQgetResult(conn)) {
    QueryResult result(raw);
    if (!failure && !succeeded(raw)) failure = statement_error(conn, raw);
  }
  if (failure) return *failure;
  if (PQstatus(conn) != CONNECTION_OK) return connection_error(conn, kConnectionLost);
  return Done{};
}

// A whole number of milliseconds from 1 to a day, or `fallback`.
int milliseconds(const char* text, int fallback) {
  if (text == nullptr || *text == '\0') return fallback;
  int value = 0;
  const std::string_view digits(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 86'400'000) return fallback;
  return value;
}

const char* system_environment(const char* name) { return std::getenv(name); }

// Settings every session starts with, whatever the server's defaults.
std::string session_setup() {
  const SessionTimeouts timeouts = session_timeouts(&system_environment);
  return "SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 1; "
         "SET client_min_messages = 'warning'; SET lock_timeout = " +
         std::to_string(timeouts.lock_timeout_ms) + "; SET statement_timeout = " +
         std::to_string(timeouts.statement_timeout_ms);
}

}  // namespace

SessionTimeouts session_timeouts(const char* (*read_environment)(const char* name)) {
  SessionTimeouts timeouts;
  timeouts.lock_timeout_ms = milliseconds(read_environment("TAMAREL_PG_LOCK_TIMEOUT_MS"), timeouts.lock_timeout_ms);
  timeouts.statement_timeout_ms =
      milliseconds(read_environment("TAMAREL_PG_STATEMENT_TIMEOUT_MS"), timeouts.statement_timeout_ms);
  return timeouts;
}

Outcome<Connection> Connection::open(const std::string& conninfo) {
  Connection connection(PQconnectdb(conninfo.c_str()));
  if (connection.conn_ == nullptr || PQstatus(connection.get()) != CONNECTION_OK) {
    // libpq gives no SQLSTATE for a failed login, and its text follows the
    // process's locale: every such failure is one "cannot connect" case.
    return connection_error(connection.get(), "");
  }
  auto setup = connection.exec(session_setup());
  if (!setup) return setup.error();
  return connection;
}

Outcome<Connection> Connection::open(const std::vector<std::pair<std::string, std::string>>& keywords) {
  std::vector<const char*> names, values;
  for (const auto& [name, value] : keywords) {
    names.push_back(name.c_str());
    values.push_back(value.c_str());
  }
  names.push_back(nullptr);
  values.push_back(nullptr);
  // expand_dbname 0: a database name is a name, never read as a connection string.
  Connection connection(PQconnectdbParams(names.data(), values.data(), 0));
  if (connection.conn_ == nullptr || PQstatus(connection.get()) != CONNECTION_OK) return connection_error(connection.get(), "");
  auto setup = connection.exec(session_setup());
  if (!setup) return setup.error();
  return connection;
}

Outcome<Done> Connection::reopen() {
  PQreset(conn_.get());
  if (PQstatus(conn_.get()) != CONNECTION_OK) return connection_error(conn_.get(), "");
  return exec(session_setup());
}

Outcome<Done> Connection::exec(std::string_view sql) {
  // Every result of a multi-statement text must be read; the first failure wins.
  if (PQsendQuery(conn_.get(), std::string(sql).c_str()) == 0) return connection_error(conn_.get(), kConnectionLost);
  return read_all_results(conn_.get());
}

Outcome<QueryResult> Connection::query(std::string_view sql, const std::vector<Parameter>& parameters) {
  std::vector<const char*> values;
  values.reserve(parameters.size());
  for (const Parameter& parameter : parameters) {
    if (parameter && parameter->find('\0') != std::string::npos) {
      return ServerError{"22021", "", "a parameter holds a NUL byte"};
    }
    values.push_back(parameter ? parameter->c_str() : nullptr);
  }
  PGresult* raw = PQexecParams(conn_.get(), std::string(sql).c_str(), static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0);
  QueryResult result(raw);
  if (raw == nullptr || !succeeded(raw)) return statement_error(conn_.get(), raw);
  return result;
}

Outcome<Done> Connection::copy_in(std::string_view copy_sql, const std::function<CopyStep(std::string& chunk)>& next) {
  QueryResult started(PQexec(conn_.get(), std::string(copy_sql).c_str()));
  if (PQresultStatus(started.raw()) != PGRES_COPY_IN) return statement_error(conn_.get(), started.raw());
  std::string chunk;
  CopyStep step = CopyStep::more;
  while (step == CopyStep::more) {
    chunk.clear();
    step = next(chunk);
    if (step != CopyStep::abort && !chunk.empty() &&
        PQputCopyData(conn_.get(), chunk.data(), static_cast<int>(chunk.size())) != 1) {
      step = CopyStep::abort;  // the connection broke: PQgetResult below tells how
      break;
    }
  }
  // On a broken connection this fails too, and the results below say why.
  (void)PQputCopyEnd(conn_.get(), step == CopyStep::abort ? "the rows could not be read" : nullptr);
  if (auto results = read_all_results(conn_.get()); !results) return results.error();
  if (step != CopyStep::done) return ServerError{"57014", "", "the COPY was abandoned"};
  return Done{};
}

int QueryResult::affected_rows() const {
  const char* count = PQcmdTuples(result_.get());
  return count != nullptr && *count != '\0' ? std::atoi(count) : 0;
}

}  // namespace store::postgres
