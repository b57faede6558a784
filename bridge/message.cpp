#include "bridge/message.h"

#include <array>
#include <string_view>

#include "bridge/json_text.h"
#include "store/json_field.h"

namespace bridge {

namespace {

constexpr std::array<std::string_view, 5> kEnvelopeKeys = {
    "cmd", "callback", "error", "__CORE_INVOKE_KEY__", "__coreModule"};

bool is_envelope_key(const std::string& key) {
  for (const auto envelope_key : kEnvelopeKeys) {
    if (key == envelope_key) return true;
  }
  return false;
}

// Copying and writing a value recurse once per level of nesting, so a value
// nested some ten thousand levels deep would overflow the stack when an event
// payload is copied or written: the reader refuses more than this many
// levels, as serde_json does.
constexpr int kNestingLimit = 128;

// Parses `text`, noting the first envelope key that appears twice at the top
// level (the plain reader would silently keep the last one) and refusing
// nesting deeper than kNestingLimit.
Result<Json> parse_detecting_duplicates(const std::string& text) {
  std::optional<std::string> duplicate;
  bool too_deep = false;
  std::array<bool, kEnvelopeKeys.size()> seen{};
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // `depth` counts the levels around the one being opened; a refused level
    // is not kept, so nothing deep is ever built.
    if (opens && depth >= kNestingLimit) too_deep = true;
    if (too_deep) return false;
    if (event != Json::parse_event_t::key || depth != 1 || duplicate) return true;
    const auto& key = parsed.get_ref<const std::string&>();
    for (std::size_t i = 0; i < kEnvelopeKeys.size(); ++i) {
      if (key != kEnvelopeKeys[i]) continue;
      if (seen[i]) duplicate = key;
      seen[i] = true;
    }
    return true;
  };
  try {
    Json json = Json::parse(text, watch);
    if (too_deep) {
      return make_error("recursion limit exceeded: more than " + std::to_string(kNestingLimit) +
                        " nested arrays and objects");
    }
    if (duplicate) return make_error("duplicate field `" + *duplicate + "`");
    return json;
  } catch (const Json::exception& e) {
    return make_error(reader_description(e.what()));
  }
}

Result<std::uint64_t> read_id(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return make_error(std::string("missing field `") + key + "`");
  if (!it->is_number_unsigned()) {
    if (it->is_number_integer()) {
      return make_error("invalid value: " + store::describe_json_value(*it) + ", expected a non-negative integer");
    }
    return store::invalid_type(*it, "a non-negative integer");
  }
  return it->get<std::uint64_t>();
}

Result<std::optional<std::string>> read_optional_string(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return std::optional<std::string>();
  if (!it->is_string()) return store::invalid_type(*it, "a string");
  return std::optional<std::string>(it->get<std::string>());
}

}  // namespace

Result<Message> parse_message(const std::string& text) {
  auto parsed = parse_detecting_duplicates(text);
  if (!parsed) return make_error(parsed.error());
  Json& json = *parsed;
  if (!json.is_object()) return store::invalid_type(json, "a bridge message object");

  Message message;
  const auto cmd = json.find("cmd");
  if (cmd == json.end()) return make_error("missing field `cmd`");
  if (!cmd->is_string()) return store::invalid_type(*cmd, "a string");
  message.cmd = cmd->get<std::string>();

  auto callback = read_id(json, "callback");
  if (!callback) return make_error(callback.error());
  message.callback = *callback;
  auto error = read_id(json, "error");
  if (!error) return make_error(error.error());
  message.error = *error;

  auto key = read_optional_string(json, "__CORE_INVOKE_KEY__");
  if (!key) return make_error(key.error());
  message.invoke_key = std::move(*key);
  auto module = read_optional_string(json, "__coreModule");
  if (!module) return make_error(module.error());
  message.core_module = std::move(*module);

  for (auto& [name, value] : json.items()) {
    if (!is_envelope_key(name)) message.args[name] = std::move(value);
  }
  return message;
}

}  // namespace bridge
