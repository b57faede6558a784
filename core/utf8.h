// UTF-8 repair: the one rule used wherever bytes become text.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Returns `bytes` with every maximal ill-formed subsequence replaced by
// U+FFFD (the replacement WHATWG and Unicode recommend), so "\xE2\x82" is one
// U+FFFD and "\xFF\xFE" is two. Valid input comes back unchanged.
std::string repair_utf8(std::string_view bytes);

}  // namespace core
