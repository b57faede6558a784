/*
 * Parses and prints semantic versions with a single regular expression. parse_semantic_version
 * matches the whole text against the pattern and converts the three numeric captures to 64-bit
 * integers. It copies the optional pre-release and build captures as plain strings. text writes
 * those parts back with their separators only when they are non-empty.
 */
#include "core/semantic_version.h"

#include <charconv>
#include <regex>

namespace core {

std::string SemanticVersion::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out += "-" + pre_release;
  if (!build.empty()) out += "+" + build;
  return out;
}

namespace {

// The grammar published with semantic versioning 2.0.0.
const std::regex& semver_pattern() {
  // Built once, on first use, as a function-local static and shared by every call.
  static const std::regex pattern(
      R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
      R"((?:-((?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?)"
      R"((?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?$)");
  return pattern;
}

// Reads a numeric part the pattern already accepted; fails only on overflow.
bool read_number(const std::string& digits, std::uint64_t& out) {
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  // The pattern admits digits only, so a failing from_chars here means the number exceeds 64 bits.
  return ec == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  const std::string input(text);
  std::smatch match;
  SemanticVersion version;
  if (!std::regex_match(input, match, semver_pattern()) || !read_number(match[1], version.major) ||
      !read_number(match[2], version.minor) || !read_number(match[3], version.patch)) {
    return make_error("invalid semantic version: \"" + input + "\"");
  }
  // An unmatched optional group converts to an empty string, which is how a missing part is held.
  version.pre_release = match[4];
  version.build = match[5];
  return version;
}

}  // namespace core
