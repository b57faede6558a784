#include "parties/logo.h"

#include <sodium.h>

#include <optional>
#include <string_view>

namespace parties {

namespace {

// The longest base64 text a logo may take: the largest accepted image
// encoded, with room for line breaks every 64 characters. Anything longer
// is refused before a byte of it is decoded.
constexpr std::size_t kMaxLogoText = (kMaxLogoBytes + 2) / 3 * 4 * 65 / 64 + 2;

// The bytes `base64` stands for (blanks between its characters allowed), or
// nothing when it is not base64.
std::optional<std::string> decoded(std::string_view base64) {
  std::string bytes(base64.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  if (base64.empty() || sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), base64.data(),
                                          base64.size(), " \r\n", &length, nullptr,
                                          sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::string encoded(const std::string& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

std::string too_heavy(std::size_t bytes) {
  return "Le logo est trop lourd (" + std::to_string((bytes + 1023) / 1024) + " Kio) : choisissez une image de " +
         std::to_string(kMaxLogoBytes / 1024) + " Kio au plus.";
}

}  // namespace

std::string logo_bytes(const Logo& logo) {
  // A row another tool wrote may hold anything: too long a text is no logo.
  if (logo.base64.size() > kMaxLogoText) return "";
  auto bytes = decoded(logo.base64);
  if (!bytes || bytes->size() > kMaxLogoBytes) return "";
  return *bytes;
}

Result<Logo> read_logo(const std::string& text) {
  std::string_view base64 = text;
  if (text.rfind("data:", 0) == 0) {
    const auto comma = text.find(',');
    if (comma == std::string::npos || text.substr(0, comma).find(";base64") == std::string::npos) {
      return make_error("Le logo n'a pas pu être lu : choisissez une image PNG ou JPEG.");
    }
    base64.remove_prefix(comma + 1);
  }
  if (base64.size() > kMaxLogoText) return make_error(too_heavy(base64.size() / 4 * 3));
  auto bytes = decoded(base64);
  if (!bytes) return make_error("Le logo n'a pas pu être lu : choisissez une image PNG ou JPEG.");
  if (bytes->size() > kMaxLogoBytes) return make_error(too_heavy(bytes->size()));
  // Kept as its clean encoding, whatever blanks the text carried.
  const std::string_view image = *bytes;
  if (image.starts_with("\x89PNG\r\n\x1a\n")) return Logo{"image/png", encoded(*bytes)};
  if (image.starts_with("\xff\xd8\xff")) return Logo{"image/jpeg", encoded(*bytes)};
  return make_error("Le logo doit être une image PNG ou JPEG.");
}

}  // namespace parties
