// Base64 of a UTF-8 text: how the public key setting and the manifest's
// signature carry their minisign files.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace update {

// Decodes standard Base64 ("+", "/", "=" padding required) and checks that
// the bytes are UTF-8. Fails with "Signature decoding error: " + the
// decoder's description, or with the signature-not-text message quoting
// `encoded` when the bytes are not UTF-8.
Result<std::string> decode_base64_text(std::string_view encoded);

// Standard Base64 with padding of `bytes`; the inverse of the decoding.
std::string encode_base64(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates).
bool is_utf8(std::string_view bytes);

}  // namespace update
