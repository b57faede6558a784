#include "bridge/answer_script.h"

#include "bridge/json_text.h"

namespace bridge {

namespace {

constexpr std::size_t kWrappedLimit = (std::size_t{1} << 30) - 2;

std::string escape_for_single_quotes(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 16);
  for (const char c : text) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string callback_argument(const std::string& json_text) {
  const bool container = !json_text.empty() && (json_text.front() == '{' || json_text.front() == '[');
  if (json_text.size() <= kLiteralLimit || !container) return json_text;
  std::string wrapped = "JSON.parse('" + escape_for_single_quotes(json_text) + "')";
  if (wrapped.size() >= kWrappedLimit) return json_text;
  return wrapped;
}

std::string callback_script(std::uint64_t id, const std::string& json_text) {
  const std::string name = "_" + std::to_string(id);
  std::string script;
  script.reserve(json_text.size() + 200);
  script += "(function(){var callback=window[\"" + name + "\"];";
  script += "if(typeof callback===\"function\"){callback(";
  script += callback_argument(json_text);
  script += ");}else{console.warn(\"[bridge] callback id " + std::to_string(id) +
            " not found: the page was probably reloaded while the call was outstanding\");}})();";
  return script;
}

std::string answer_script(std::uint64_t success, std::uint64_t failure, const Result<Json>& outcome) {
  if (!outcome) return callback_script(failure, quoted(outcome.error()));
  auto text = to_json_text(outcome.value());
  if (!text) return callback_script(failure, quoted(text.error()));
  return callback_script(success, *text);
}

}  // namespace bridge
