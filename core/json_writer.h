// Writing JSON text straight from values, without building a document.
//
// Lists of thousands of rows are written from the statement's columns into
// one string; the text is byte for byte what dumping the same values through
// Json (nlohmann, compact) gives: the same escapes, numbers with a fraction
// written as it writes them ("1500.0"), non-finite numbers as null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// JSON text the core wrote itself (valid UTF-8), handed on unchanged.
struct WrittenJson {
  std::string text;
};

class JsonWriter {
 public:
  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // An object's key; the next call writes its value.
  void key(std::string_view name);

  // `text` must be valid UTF-8 (the row reader checks stored text first).
  void string(std::string_view text);
  void integer(std::int64_t value);
  void number(double value);
  void boolean(bool value);
  void null();

  // Text that is already JSON, as one value.
  void raw_value(std::string_view json);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  void open(char bracket);
  void close(char bracket);
  void before_value();

  std::string out_;
  std::vector<bool> has_items_;  // one per open container
  bool after_key_ = false;
};

// `text` as a JSON string with nlohmann's escapes appended to `out`.
void append_json_string(std::string& out, std::string_view text);

// `value` appended to `out` as nlohmann writes a double.
void append_json_double(std::string& out, double value);

}  // namespace core
