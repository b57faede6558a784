// The open scope of the "Shell" service: which targets the page may have the
// system's default handler open.
#pragma once

#include <regex>
#include <string>

#include "core/result.h"

namespace bridge {

class OpenScope {
 public:
  // Compiles `pattern` (ECMAScript syntax, where \w is an ASCII word
  // character). Fails with the regex library's description of a bad pattern.
  static Result<OpenScope> compile(const std::string& pattern);

  // True when the pattern matches `target` (anchors in the pattern decide
  // whether it must match from the start).
  bool allows(const std::string& target) const;

 private:
  explicit OpenScope(std::regex pattern) : pattern_(std::move(pattern)) {}
  std::regex pattern_;
};

}  // namespace bridge
