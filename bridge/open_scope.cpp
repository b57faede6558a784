#include "bridge/open_scope.h"

namespace bridge {

Result<OpenScope> OpenScope::compile(const std::string& pattern) {
  try {
    return OpenScope(std::regex(pattern, std::regex::ECMAScript));
  } catch (const std::regex_error& e) {
    return make_error(std::string("invalid open scope: ") + e.what());
  }
}

bool OpenScope::allows(const std::string& target) const { return std::regex_search(target, pattern_); }

}  // namespace bridge
