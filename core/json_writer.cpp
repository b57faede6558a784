/*
 * Writes compact JSON text into one string as values arrive, matching nlohmann's escaping and
 * number formatting. Every value-writing method first calls before_value, which inserts the comma
 * between items. It uses a stack of flags, one per open container, that records whether the
 * container already has an item. A key sets after_key_, so its value is written without a comma.
 * Containers must be opened and closed in matching order, since close simply pops the top flag.
 */
#include "core/json_writer.h"

#include <charconv>
#include <cmath>

#include "core/json.h"

namespace core {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the stretch copied whole
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes 0x80 and above are copied in runs rather than one at a time, so UTF-8 passes through
    // unchanged. Only control characters, the quote and the backslash break a run.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
    }
  }
  out.append(text.substr(run));
  out += '"';
}

void append_json_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // A whole number below 10^15 (a whole amount of francs, mostly) is
  // written by nlohmann as its digits and ".0"; -0.0 keeps its sign there,
  // so it takes the long way.
  if (std::fabs(value) < 1e15 && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
    char digits[24];
    // The int64 cast is exact because the value is whole and below 10^15. For example, 1500.0
    // gives "1500" and then ".0".
    out.append(digits, std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value)).ptr);
    out += ".0";
    return;
  }
  // The formatter nlohmann's own dump uses, so both texts agree to the byte.
  char buffer[64];
  char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void JsonWriter::open(char bracket) {
  before_value();
  out_ += bracket;
  has_items_.push_back(false);
}

void JsonWriter::close(char bracket) {
  out_ += bracket;
  has_items_.pop_back();
}

// The first item in a container gets no comma and each later item gets one. A top-level value gets
// nothing, and the value after a key only clears after_key_.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;
  if (has_items_.back()) out_ += ',';
  has_items_.back() = true;
}

void JsonWriter::key(std::string_view name) {
  before_value();
  append_json_string(out_, name);
  out_ += ':';
  after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
  before_value();
  append_json_string(out_, text);
}

void JsonWriter::integer(std::int64_t value) {
  before_value();
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out_.append(buffer, end);
}

void JsonWriter::number(double value) {
  before_value();
  append_json_double(out_, value);
}

void JsonWriter::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

void JsonWriter::raw_value(std::string_view json) {
  before_value();
  out_.append(json);
}

}  // namespace core
