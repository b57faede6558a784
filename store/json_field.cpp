/*
 * Converts single record fields between C++ values and JSON. The read_ functions check the JSON
 * kind, and for i32 the range, returning a Result. The read_json_field overloads wrap them through
 * assign, so a generic walk over a record picks the rule by the field's C++ type. The
 * write_json_field overloads go the other way and turn a missing id or a non-finite double into
 * null.
 */
#include "store/json_field.h"

#include <cmath>
#include <limits>

namespace store {

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
    // The string is dumped with its quotes and escapes; error_handler_t::replace substitutes bytes
    // that are not valid UTF-8 instead of throwing, so describing a bad string cannot itself fail.
    case Json::value_t::string: return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::binary: return "byte array";
    case Json::value_t::discarded: break;
  }
  return "discarded value";
}

Error invalid_type(const Json& value, const std::string& expected) {
  return make_error("invalid type: " + describe_json_value(value) + ", expected " + expected);
}

Result<std::string> read_text(const Json& value) {
  if (!value.is_string()) return invalid_type(value, "a string");
  return value.get<std::string>();
}

Result<std::int32_t> read_i32(const Json& value) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  const auto out_of_range = [&] { return make_error("invalid value: integer `" + value.dump() + "`, expected i32"); };

  // Checked first because is_number_integer is also true for unsigned values, and one above the
  // int64 range would not fit get<std::int64_t>; e.g. 3000000000 arrives unsigned and fails with
  // "invalid value: integer `3000000000`, expected i32", while 2.5 is neither kind and gets an
  // invalid-type error.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(kMax)) return out_of_range();
    return static_cast<std::int32_t>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n < kMin || n > kMax) return out_of_range();
    return static_cast<std::int32_t>(n);
  }
  return invalid_type(value, "i32");
}

Result<std::optional<std::int32_t>> read_optional_i32(const Json& value) {
  // Null is a missing id, not an error; any other value must pass read_i32, whose error is passed
  // on unchanged.
  if (value.is_null()) return std::optional<std::int32_t>();
  auto n = read_i32(value);
  if (!n) return make_error(n.error());
  return std::optional<std::int32_t>(*n);
}

Result<double> read_f64(const Json& value) {
  // Integer, unsigned and float kinds all pass, so 5 reads as 5.0.
  if (!value.is_number()) return invalid_type(value, "f64");
  return value.get<double>();
}

namespace {

// Stores a read value into `out`, or passes the error on.
template <class T>
Result<void> assign(Result<T> read, T& out) {
  if (!read) return make_error(read.error());
  out = std::move(read).value();
  return {};
}

}  // namespace

Result<void> read_json_field(const Json& value, std::string& out) { return assign(read_text(value), out); }
Result<void> read_json_field(const Json& value, std::int32_t& out) { return assign(read_i32(value), out); }
Result<void> read_json_field(const Json& value, std::optional<std::int32_t>& out) {
  return assign(read_optional_i32(value), out);
}
Result<void> read_json_field(const Json& value, double& out) { return assign(read_f64(value), out); }

Json write_json_field(const std::string& value) { return Json(value); }
Json write_json_field(std::int32_t value) { return Json(value); }
Json write_json_field(const std::optional<std::int32_t>& value) { return value ? Json(*value) : Json(nullptr); }
// JSON has no NaN or infinity, so those become null, which read_f64 later refuses as an invalid
// type.
Json write_json_field(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

}  // namespace store
