#include "bridge/open_scope.h"

namespace bridge {

namespace {

// libstdc++'s default matcher recurses once per character it consumes, so a
// target of some 100 000 characters overflows the stack and ends the process.
// Its polynomial (breadth-first) matcher recurses only over the pattern; it
// lacks back-references, which a scope has no use for.
#if defined(__GLIBCXX__)
constexpr auto kSyntax = std::regex::ECMAScript | std::regex_constants::__polynomial;
#else
constexpr auto kSyntax = std::regex::ECMAScript;
#endif

}  // namespace

Result<OpenScope> OpenScope::compile(const std::string& pattern) {
  try {
    return OpenScope(std::regex(pattern, kSyntax));
  } catch (const std::regex_error& e) {
    return make_error(std::string("invalid open scope: ") + e.what());
  }
}

bool OpenScope::allows(const std::string& target) const { return std::regex_search(target, pattern_); }

}  // namespace bridge
