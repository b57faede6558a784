// UTF-8 validation with a description of the first bad byte sequence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

// Nothing when `bytes` is valid UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Otherwise a description of the first invalid
// sequence: "invalid utf-8 sequence of <n> bytes from index <i>", or, when
// the text ends inside a sequence, "incomplete utf-8 byte sequence from
// index <i>". Cannot fail.
std::optional<std::string> find_invalid_utf8(std::string_view bytes);

}  // namespace store
