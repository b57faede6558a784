// The bridge message reader, fed any text a page could post.
//
// Must hold: a message or a non-empty error text; a message read keeps no
// envelope key among its arguments, and written back as an envelope it reads
// as the same message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/message.h"
#include "core/json.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

Json envelope_of(const bridge::Message& message) {
  Json json = {{"cmd", message.cmd}, {"callback", message.callback}, {"error", message.error}};
  if (message.invoke_key) json["__CORE_INVOKE_KEY__"] = *message.invoke_key;
  if (message.core_module) json["__coreModule"] = *message.core_module;
  for (const auto& [name, value] : message.args.items()) json[name] = value;
  return json;
}

bool same(const bridge::Message& a, const bridge::Message& b) {
  return a.cmd == b.cmd && a.callback == b.callback && a.error == b.error && a.invoke_key == b.invoke_key &&
         a.core_module == b.core_module && a.args == b.args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto message = bridge::parse_message(text);
  fuzz::check_outcome(message, "parse_message");
  if (!message) return 0;

  for (const char* key : {"cmd", "callback", "error", "__CORE_INVOKE_KEY__", "__coreModule"})
    fuzz::check(!message->args.contains(key), std::string("envelope key among the arguments: ") + key);
  fuzz::check(message->args.is_object(), "arguments that are not an object");

  const std::string written = envelope_of(*message).dump();
  const auto again = bridge::parse_message(written);
  fuzz::check(again.ok(), "parse_message refuses its own envelope " + written);
  fuzz::check(same(*message, *again), "a message changes through its envelope " + written);
  return 0;
}
