// The bridge message: the JSON object a page posts to call a command.
//
// Envelope keys: `cmd` (string), `callback` and `error` (non-negative integer
// ids of the page's two callbacks), `__CORE_INVOKE_KEY__` (string) and
// `__coreModule` (string, names a page service). Every other key is an
// argument of the call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace bridge {

struct Message {
  std::string cmd;
  std::uint64_t callback = 0;
  std::uint64_t error = 0;
  std::optional<std::string> invoke_key;
  std::optional<std::string> core_module;
  Json args = Json::object();  // the remaining keys, in the order sent
};

// Reads a posted text. Fails with the JSON reader's description when the text
// is not JSON (naming line and column), is not an object, repeats an envelope
// key ("duplicate field `cmd`"), lacks `cmd`, `callback` or `error`
// ("missing field `callback`"), or has an envelope value of the wrong type
// (for instance a negative, fractional or quoted id), or nests arrays and
// objects more than 128 levels deep ("recursion limit exceeded: ...").
Result<Message> parse_message(const std::string& text);

}  // namespace bridge
