#include "parties/logo.h"

#include <sodium.h>

#include <vector>

namespace parties {

namespace {

bool starts_with(const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> magic) {
  if (bytes.size() < magic.size()) return false;
  std::size_t i = 0;
  for (unsigned char byte : magic) {
    if (bytes[i++] != byte) return false;
  }
  return true;
}

}  // namespace

std::string logo_bytes(const Logo& logo) {
  std::string bytes(logo.base64.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), logo.base64.data(),
                        logo.base64.size(), " \r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return "";
  }
  bytes.resize(length);
  return bytes;
}

Result<Logo> read_logo(const std::string& text) {
  std::string base64 = text;
  if (text.rfind("data:", 0) == 0) {
    const auto comma = text.find(',');
    if (comma == std::string::npos || text.substr(0, comma).find(";base64") == std::string::npos) {
      return make_error("Le logo n'a pas pu être lu : choisissez une image PNG ou JPEG.");
    }
    base64 = text.substr(comma + 1);
  }
  // Enough room for the largest accepted image and one byte more, so that a
  // larger one is told apart from an unreadable one.
  const std::size_t room = base64.size() / 4 * 3 + 3;
  std::vector<unsigned char> bytes(room);
  std::size_t length = 0;
  if (base64.empty() || sodium_base642bin(bytes.data(), bytes.size(), base64.data(), base64.size(), " \r\n",
                                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return make_error("Le logo n'a pas pu être lu : choisissez une image PNG ou JPEG.");
  }
  bytes.resize(length);
  if (length > kMaxLogoBytes) {
    return make_error("Le logo est trop lourd (" + std::to_string((length + 1023) / 1024) +
                      " Kio) : choisissez une image de " + std::to_string(kMaxLogoBytes / 1024) + " Kio au plus.");
  }
  if (starts_with(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) return Logo{"image/png", base64};
  if (starts_with(bytes, {0xff, 0xd8, 0xff})) return Logo{"image/jpeg", base64};
  return make_error("Le logo doit être une image PNG ou JPEG.");
}

}  // namespace parties
