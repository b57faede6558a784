// A semantic version (major.minor.patch, optional pre-release and build
// parts), as the settings hold the product version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace core {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without the leading "-"; empty when none
  std::string build;        // without the leading "+"; empty when none

  // The version written back as text ("1.0.1", "2.0.0-rc.1+abc").
  std::string text() const;
};

// Reads `text` as a semantic version 2.0.0 (no leading "v", no leading zeros
// in numeric parts). Fails with a text naming the rejected input.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace core
