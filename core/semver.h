// Semantic versions (semver.org 2.0.0): parsing, precedence, text form.
//
// Written here because no packaged C++ library covers it. The comparison is
// the updater's: major, minor, patch; a pre-release ranks below the release;
// and only when all of that is equal does build metadata decide, a version
// without it ranking below one with it ("1.0.1+2" is newer than "1.0.1").
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace core {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // dot-separated identifiers, empty: none
  std::vector<std::string> build;  // build metadata identifiers, empty: none
};

// Parses strict semver text ("1.2.3-rc.1+build.5"). Fails with a description
// of the first fault (leading zero, empty identifier, bad character, ...).
Result<SemVer> parse_semver(std::string_view text);

// The text form: "1.2.3", "-" and the pre-release, "+" and the build.
std::string to_string(const SemVer& version);

// Precedence as described above; total, so equal means same text.
std::strong_ordering compare(const SemVer& a, const SemVer& b);

inline bool operator>(const SemVer& a, const SemVer& b) { return compare(a, b) > 0; }
inline bool operator==(const SemVer& a, const SemVer& b) { return compare(a, b) == 0; }

}  // namespace core
