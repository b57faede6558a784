/*
 * Reads typed fields out of a page-service request object, turning a missing key or a wrongly
 * typed value into an error text worded like the JSON reader's own. Type errors are phrased
 * through store::invalid_type and store::describe_json_value. Each reader looks the key up once
 * and checks it before converting, so a failed lookup never throws.
 */
#include "bridge/service_fields.h"

#include "store/json_field.h"

namespace bridge {

namespace {

Error missing_field(const char* key) { return make_error(std::string("missing field `") + key + "`"); }

}  // namespace

Result<std::string> required_string(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return missing_field(key);
  if (!it->is_string()) return store::invalid_type(*it, "a string");
  return it->get<std::string>();
}

Result<std::optional<std::string>> optional_string(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return store::invalid_type(*it, "a string or null");
  return std::optional<std::string>(it->get<std::string>());
}

Result<std::uint64_t> required_callback_id(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return missing_field(key);
  // An integer the reader does not hold as unsigned gets "invalid value". Anything that is not an
  // integer at all, such as a string or 1.5, gets "invalid type", so the page can tell a wrong
  // range from a wrong kind.
  if (it->is_number_integer() && !it->is_number_unsigned()) {
    return make_error("invalid value: " + store::describe_json_value(*it) + ", expected a non-negative integer");
  }
  if (!it->is_number_unsigned()) return store::invalid_type(*it, "a non-negative integer");
  return it->get<std::uint64_t>();
}

Result<std::uint32_t> required_u32(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return missing_field(key);
  // 4294967295 passes this bound. 4294967296 fails it and reaches the "invalid value" branch
  // below. A string or 2.5 falls through to "invalid type".
  if (it->is_number_unsigned() && it->get<std::uint64_t>() <= 0xFFFFFFFFu) {
    return static_cast<std::uint32_t>(it->get<std::uint64_t>());
  }
  if (it->is_number_integer()) return make_error("invalid value: " + store::describe_json_value(*it) + ", expected u32");
  return store::invalid_type(*it, "u32");
}

Result<const Json*> required_object(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return missing_field(key);
  if (!it->is_object()) return store::invalid_type(*it, "a map");
  // The pointer is into `object` itself and stays valid only while that object lives unchanged.
  return &*it;
}

Error unknown_variant(const std::string& name, std::initializer_list<std::string_view> expected) {
  std::string text = "unknown variant `" + name + "`, expected one of ";
  bool first = true;
  // `first` keeps the separator off the front: {"a", "b"} gives "`a`, `b`". An empty list leaves
  // the text ending in "expected one of ".
  for (const auto variant : expected) {
    if (!first) text += ", ";
    text += "`" + std::string(variant) + "`";
    first = false;
  }
  return make_error(text);
}

}  // namespace bridge
