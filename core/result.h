// Result<T>: a value or an error text.
//
// The system speaks of failures as plain texts (SQLite's messages, the
// bridge's and the updater's English texts, the start-up reports), so one
// small type carries them everywhere: a Result holds either a T or an Error
// whose `text` is exactly what the page or the report will show.
#pragma once

#include <string>
#include <utility>
#include <variant>

// What a failure lets the caller do, beside the text a person reads: most
// are refusals to show; a conflict (a deadlock, a serialisation failure) was
// undone by the server and may be run again; a timeout waited too long for
// a lock or a statement; a lost connection needs the server back.
enum class ErrorKind { refused, conflict, timeout, connection };

struct Error {
  std::string text;
  ErrorKind kind = ErrorKind::refused;
};

inline Error make_error(std::string text, ErrorKind kind = ErrorKind::refused) {
  return Error{std::move(text), kind};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(v_).text; }
  // The whole failure, its kind with its text, to pass on unchanged.
  const Error& failure() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Result<void>: success carries nothing.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : failed_(true), error_(std::move(error)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_.text; }
  const Error& failure() const { return error_; }

 private:
  bool failed_ = false;
  Error error_;
};
