/*
 * Decides by prefix whether a URL lies within an origin, requiring the end of the URL or a
 * boundary character right after it.
 */
#include "bridge/origin.h"

namespace bridge {

bool is_same_origin(std::string_view url, std::string_view origin) {
  if (origin.empty() || !url.starts_with(origin)) return false;
  if (url.size() == origin.size()) return true;
  const char next = url[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace bridge
