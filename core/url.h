// An absolute URL parsed once, for the addresses the settings hold (the
// update manifest, the development server).
#pragma once

#include <optional>
#include <string>

#include "core/result.h"

namespace core {

struct Url {
  std::string text;    // the normalised address as a whole
  std::string scheme;  // "https"
  std::string host;    // "updates.example.com"
  std::optional<int> port;
  std::string path;    // "/updates/latest.json"
};

// Parses an absolute URL (scheme and host required). Fails with the URL
// parser's reason and the rejected text.
Result<Url> parse_url(const std::string& text);

}  // namespace core
