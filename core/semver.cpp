/*
 * Parses, prints and orders semantic versions by hand, keeping the pre-release and build parts as
 * lists of dot-separated identifiers. parse_semver splits the text at the first '+', then at the
 * first '-' before it, and requires exactly three dot-separated numbers. It checks each part with
 * parse_number or parse_identifiers, each giving its own error text. compare orders by major,
 * minor and patch, and ranks a version without a pre-release above one with it. It then compares
 * the pre-release lists and, as a last tie-break, the build lists.
 */
#include "core/semver.h"

#include <algorithm>
#include <charconv>

namespace core {
namespace {

bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Reads one of the three numbers: digits only, no leading zero, fits 64 bits.
Result<std::uint64_t> parse_number(std::string_view s, const char* what) {
  if (!is_digits(s)) return Error{std::string("invalid ") + what + " version number"};
  // A single "0" is accepted; "01" is refused.
  if (s.size() > 1 && s[0] == '0')
    return Error{std::string("invalid leading zero in ") + what + " version number"};
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // With digits only, from_chars can fail only by overflow, as for 18446744073709551616.
  if (ec != std::errc() || end != s.data() + s.size())
    return Error{std::string("value of ") + what + " version number exceeds u64::MAX"};
  return n;
}

// Splits dot-separated identifiers; pre-release numbers may not have a
// leading zero, build metadata identifiers may.
Result<std::vector<std::string>> parse_identifiers(std::string_view s, bool pre_release) {
  const char* part = pre_release ? "pre-release" : "build metadata";
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    // For "rc.1" this yields "rc" and then "1". A leading, trailing or doubled dot gives an empty
    // identifier, which is refused.
    std::string_view id = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
    if (id.empty()) return Error{std::string("empty identifier segment in ") + part};
    if (!std::all_of(id.begin(), id.end(), is_identifier_char))
      return Error{std::string("unexpected character in ") + part + " identifier"};
    // "007" is refused here as a pre-release identifier but accepted as build metadata.
    if (pre_release && is_digits(id) && id.size() > 1 && id[0] == '0')
      return Error{"invalid leading zero in pre-release identifier"};
    out.emplace_back(id);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

// Numeric identifiers compare numerically (by length, then digits, so any
// size works) and rank below alphanumeric ones, which compare by bytes.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool an = is_digits(a), bn = is_digits(b);
  if (an && bn) {
    // Equal-length digit strings compare correctly as text. A longer one ranks higher, so "10"
    // ranks above "9" without any conversion.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  // Numeric identifiers rank first: "1" ranks below "alpha".
  if (an != bn) return an ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

// Identifier by identifier; a list that another begins ranks below it.
std::strong_ordering compare_identifiers(const std::vector<std::string>& a,
                                         const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto c = compare_identifier(a[i], b[i]);
    if (c != 0) return c;
  }
  // When all shared identifiers are equal, the shorter list ranks lower: ["alpha"] ranks below
  // ["alpha","1"]. Two empty lists are equal.
  return a.size() <=> b.size();
}

std::string join(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += '.';
    out += id;
  }
  return out;
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  if (text.empty()) return Error{"empty string, expected a semver version"};
  std::string_view core = text;
  std::string_view pre, build;
  bool has_pre = false, has_build = false;
  // '+' is split first because build metadata may itself contain '-', as in 1.0.0+build-5. That
  // '-' then stays in the build part and never reaches the pre-release split.
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    build = core.substr(plus + 1);
    core = core.substr(0, plus);
    has_build = true;
  }
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    pre = core.substr(dash + 1);
    core = core.substr(0, dash);
    has_pre = true;
  }
  std::string_view numbers[3];
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = core.find('.');
    if (i < 2 && dot == std::string_view::npos)
      return Error{"unexpected end of input while parsing version number"};
    if (i == 2 && dot != std::string_view::npos)
      return Error{"unexpected character '.' after patch version number"};
    numbers[i] = core.substr(0, dot);
    core = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);
  }
  SemVer v;
  const char* names[3] = {"major", "minor", "patch"};
  std::uint64_t* fields[3] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto n = parse_number(numbers[i], names[i]);
    // Only the text is carried over, so the new Error has the default kind, refused.
    if (!n) return Error{n.error()};
    *fields[i] = *n;
  }
  // "1.0.0-" has an empty pre-release, which parse_identifiers refuses as an empty identifier.
  if (has_pre) {
    auto ids = parse_identifiers(pre, true);
    if (!ids) return Error{ids.error()};
    v.pre = std::move(*ids);
  }
  if (has_build) {
    auto ids = parse_identifiers(build, false);
    if (!ids) return Error{ids.error()};
    v.build = std::move(*ids);
  }
  return v;
}

std::string to_string(const SemVer& v) {
  std::string out =
      std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  if (!v.pre.empty()) out += "-" + join(v.pre);
  if (!v.build.empty()) out += "+" + join(v.build);
  return out;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A pre-release ranks below the release it leads to.
  if (a.pre.empty() != b.pre.empty())
    return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (auto c = compare_identifiers(a.pre, b.pre); c != 0) return c;
  // Versions equal up to their pre-release still differ when their build lists differ, so 1.0.0+a
  // ranks below 1.0.0+b.
  return compare_identifiers(a.build, b.build);
}

}  // namespace core
