/*
 * Decodes and encodes standard padded Base64 through libsodium and checks that decoded bytes are
 * well-formed UTF-8. When libsodium refuses an input, describe_base64_fault scans it again to say
 * why.
 */
#include "update/base64_text.h"

#include <sodium.h>

#include <vector>

#include "update/update_errors.h"

namespace update {
namespace {

bool is_base64_symbol(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// libsodium only says "failed", so the description is found here: the first
// byte outside the alphabet, else a length or padding fault.
std::string describe_base64_fault(std::string_view s) {
  // Everything from the first '=' on may be padding; symbols counts the characters before it.
  std::size_t symbols = s.find('=');
  if (symbols == std::string_view::npos) symbols = s.size();
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool padding = i >= symbols && s[i] == '=';
    if (!padding && !is_base64_symbol(s[i]))
      return "Invalid symbol " + std::to_string(static_cast<unsigned char>(s[i])) + ", offset " +
             std::to_string(i) + ".";
  }
  // A count of 4n+1 symbols cannot encode whole bytes: "QUJDR" has 5. Any other count with a clean
  // alphabet is put down to padding.
  if (symbols % 4 == 1) return "Invalid input length.";
  return "Invalid padding";
}

}  // namespace

Result<std::string> decode_base64_text(std::string_view encoded) {
  // Each 4 characters give at most 3 bytes; the 3 extra bytes cover a final partial group.
  std::vector<unsigned char> bytes(encoded.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  int rc = sodium_base642bin(bytes.data(), bytes.size(), encoded.data(), encoded.size(), nullptr,
                             &length, &end, sodium_base64_VARIANT_ORIGINAL);
  // The end check also refuses a decoding that stopped before the last character.
  if (rc != 0 || end != encoded.data() + encoded.size())
    return signature_decoding_error(describe_base64_fault(encoded));
  std::string text(reinterpret_cast<const char*>(bytes.data()), length);
  if (!is_utf8(text)) return signature_not_text_error(std::string(encoded));
  return text;
}

std::string encode_base64(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

bool is_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    std::uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return false;
    // The last continuation byte would sit at i + extra, so that index must lie inside the text.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Indexed by continuation count: C0 80 decodes to 0, which is under 0x80, so this overlong
    // form is refused.
    static const std::uint32_t min_for_length[] = {0, 0x80, 0x800, 0x10000};
    if (cp < min_for_length[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace update
