/*
 * Turns a call's outcome into the script the web view evaluates to deliver it to the page.
 * answer_script picks the success or failure callback id. callback_script wraps the call in a
 * guard that warns when the global is gone. append_argument chooses between the raw JSON text and
 * a JSON.parse string, whose contents append_escaped prepares.
 */
#include "bridge/answer_script.h"

#include <string_view>

#include "bridge/json_text.h"

namespace bridge {

namespace {

// A wrapped argument that reaches this size, counted from JSON.parse( to the closing parenthesis,
// is replaced by the raw text.
constexpr std::size_t kWrappedLimit = (std::size_t{1} << 30) - 2;

// Appends `text` to `out` with a backslash before every backslash and single
// quote, copying the runs between them whole (results can be megabytes).
void append_escaped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    // When nothing matches, find_first_of returns npos and substr(0, npos) appends the whole rest;
    // for a'b the output is a\'b.
    const auto special = text.find_first_of("\\'");
    out.append(text.substr(0, special));
    if (special == std::string_view::npos) return;
    out += '\\';
    out += text[special];
    text.remove_prefix(special + 1);
  }
}

// Appends the argument expression for `json_text` (see callback_argument).
void append_argument(std::string& out, const std::string& json_text) {
  const bool container = !json_text.empty() && (json_text.front() == '{' || json_text.front() == '[');
  if (json_text.size() <= kLiteralLimit || !container) {
    out += json_text;
    return;
  }
  // The offset where the argument starts, so a wrapped form that grows too long can be cut back
  // without touching the script already in out.
  const std::size_t start = out.size();
  out += "JSON.parse('";
  append_escaped(out, json_text);
  out += "')";
  if (out.size() - start >= kWrappedLimit) {
    out.resize(start);
    out += json_text;
  }
}

}  // namespace

std::string callback_argument(const std::string& json_text) {
  std::string out;
  append_argument(out, json_text);
  return out;
}

std::string callback_script(std::uint64_t id, const std::string& json_text) {
  const std::string name = "_" + std::to_string(id);
  std::string script;
  script.reserve(json_text.size() + json_text.size() / 32 + 256);
  script += "(function(){var callback=window[\"" + name + "\"];";
  script += "if(typeof callback===\"function\"){callback(";
  append_argument(script, json_text);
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

std::string answer_script(std::uint64_t success, std::uint64_t failure, const Result<core::WrittenJson>& outcome) {
  if (!outcome) return callback_script(failure, quoted(outcome.error()));
  return callback_script(success, outcome->text);
}

}  // namespace bridge
