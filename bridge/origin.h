// Whether a page address belongs to our own origin.
#pragma once

#include <string_view>

namespace bridge {

// True when `url` is `origin` itself or `origin` followed by a path, query or
// fragment ("core://localhost/index.html" for "core://localhost"); a longer
// host or a port ("core://localhost.evil", "core://localhost:8080") is
// another origin.
bool is_same_origin(std::string_view url, std::string_view origin);

}  // namespace bridge
