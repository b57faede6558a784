// A failure of libpq or of the PostgreSQL server, kept as data.
//
// The server's own message is English (or whatever lc_messages says) and
// names tables and internals: it is kept for logs only. What a person reads
// is french_sentence(), chosen from the SQLSTATE and the constraint's name.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace store::postgres {

struct ServerError {
  // The five-character SQLSTATE ("23505"), or "" when the failure is the
  // connection's own (no server reached, connection lost before an answer).
  std::string sqlstate;
  // The constraint a refusal names ("articles_code_key"), or "".
  std::string constraint;
  // libpq's or the server's full message: for logs, never for the page.
  std::string message;
  // The server's primary message alone. Shown only for "P0001", raised by
  // our own functions, whose texts are French sentences of ours.
  std::string primary = {};
};

// A value or a ServerError (std::expected is C++23).
template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Outcome(ServerError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  T& operator*() & { return value(); }
  const ServerError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, ServerError> v_;
};

struct Done {};  // the value of an Outcome that carries nothing

}  // namespace store::postgres
