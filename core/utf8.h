// UTF-8: the one rule used wherever bytes become text, to repair them or to
// say where they break.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Returns `bytes` with every maximal ill-formed subsequence replaced by
// U+FFFD (the replacement WHATWG and Unicode recommend), so "\xE2\x82" is one
// U+FFFD and "\xFF\xFE" is two. Valid input comes back unchanged.
std::string repair_utf8(std::string_view bytes);

// Nothing when `bytes` is valid UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Otherwise a description of the first invalid
// sequence: "invalid utf-8 sequence of <n> bytes from index <i>", or, when
// the text ends inside a sequence, "incomplete utf-8 byte sequence from
// index <i>". Cannot fail.
std::optional<std::string> find_invalid_utf8(std::string_view bytes);

}  // namespace core
