// One record field to and from its JSON value.
//
// Reading errors are worded like a JSON reader's, e.g.
// "invalid type: floating point `2.5`, expected i32", so the bridge can put
// them after its own "invalid args ..." prefix unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace store {

// How a JSON value is named in an error: "null", "boolean `true`",
// "integer `5`", "floating point `2.5`", "string \"x\"", "sequence", "map".
std::string describe_json_value(const Json& value);

// "invalid type: <described value>, expected <expected>".
Error invalid_type(const Json& value, const std::string& expected);

// Text fields take JSON strings only.
Result<std::string> read_text(const Json& value);

// 32-bit fields take JSON integers from -2147483648 to 2147483647; a number
// written with a fraction or an exponent (2.0, 1e3) is not an integer.
Result<std::int32_t> read_i32(const Json& value);

// The optional id: null, or a 32-bit integer as above.
Result<std::optional<std::int32_t>> read_optional_i32(const Json& value);

// Floating-point fields take any JSON number.
Result<double> read_f64(const Json& value);

// Overloads that fill a field of the matching type; they let one generic
// walk over a record's fields pick the rule for each field.
Result<void> read_json_field(const Json& value, std::string& out);
Result<void> read_json_field(const Json& value, std::int32_t& out);
Result<void> read_json_field(const Json& value, std::optional<std::int32_t>& out);
Result<void> read_json_field(const Json& value, double& out);

// Writing: strings and integers as themselves, a missing id as null, a
// double always as a floating JSON number (12.0 stays 12.0), or null when
// it is not finite.
Json write_json_field(const std::string& value);
Json write_json_field(std::int32_t value);
Json write_json_field(const std::optional<std::int32_t>& value);
Json write_json_field(double value);

}  // namespace store
