// Reading the fields of a page-service request, with the JSON reader's texts
// ("missing field `event`", "invalid type: integer `5`, expected a string").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace bridge {

// The string under `key`; fails when absent or not a string.
Result<std::string> required_string(const Json& object, const char* key);

// The string under `key`, or nothing when absent or null.
Result<std::optional<std::string>> optional_string(const Json& object, const char* key);

// The non-negative integer under `key` (a page callback id).
Result<std::uint64_t> required_callback_id(const Json& object, const char* key);

// The integer from 0 to 4294967295 under `key`.
Result<std::uint32_t> required_u32(const Json& object, const char* key);

// The object under `key`; fails when absent or not an object.
Result<const Json*> required_object(const Json& object, const char* key);

// "unknown variant `name`, expected one of `a`, `b`, ..." for an operation
// name that a service does not have.
Error unknown_variant(const std::string& name, std::initializer_list<std::string_view> expected);

}  // namespace bridge
