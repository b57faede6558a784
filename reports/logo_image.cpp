#include "reports/logo_image.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace reports {
namespace {

struct Reader {
  const std::string* bytes;
  std::size_t at = 0;
};

cairo_status_t read_from(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<Reader*>(closure);
  if (reader->bytes->size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes->data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Wider or taller than any letterhead could use: such an image is left out
// before a pixel is decoded, since the decoder reserves width × height × 4
// bytes first.
constexpr int kMaxLogoSide = 4096;

bool drawable(const std::optional<std::pair<int, int>>& size) {
  return size && size->first > 0 && size->second > 0 && size->first <= kMaxLogoSide && size->second <= kMaxLogoSide;
}

// A PNG's width and height, from its header chunk (always the first).
std::optional<std::pair<int, int>> png_size(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
  const auto word = [&](std::size_t i) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[i + k]);
    return value;
  };
  if (word(16) > static_cast<std::uint32_t>(kMaxLogoSide) || word(20) > static_cast<std::uint32_t>(kMaxLogoSide)) {
    return std::pair<int, int>{kMaxLogoSide + 1, kMaxLogoSide + 1};
  }
  return std::pair<int, int>{static_cast<int>(word(16)), static_cast<int>(word(20))};
}

// A JPEG's width and height, read from its first start-of-frame marker;
// nothing for a frame of other than 1, 3 or 4 components, which the PDF
// could not show.
std::optional<std::pair<int, int>> jpeg_size(const std::string& bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 2;
  while (i + 9 < bytes.size()) {
    if (byte(i) != 0xff) return std::nullopt;
    const unsigned char marker = byte(i + 1);
    const std::size_t length = (byte(i + 2) << 8) | byte(i + 3);
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      const unsigned char components = byte(i + 9);
      if (components != 1 && components != 3 && components != 4) return std::nullopt;
      return std::pair<int, int>{(byte(i + 7) << 8) | byte(i + 8), (byte(i + 5) << 8) | byte(i + 6)};
    }
    i += 2 + length;
  }
  return std::nullopt;
}

LogoSurface jpeg_surface(const std::string& bytes) {
  const auto size = jpeg_size(bytes);
  if (!drawable(size)) return nullptr;
  LogoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size->first, size->second));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // The PDF surface embeds these bytes instead of the (blank) pixels.
  auto* copy = new std::string(bytes);
  const auto status = cairo_surface_set_mime_data(
      surface.get(), CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()), copy->size(),
      [](void* data) { delete static_cast<std::string*>(data); }, copy);
  if (status != CAIRO_STATUS_SUCCESS) {
    delete copy;
    return nullptr;
  }
  return surface;
}

}  // namespace

LogoSurface logo_surface(const std::string& bytes) {
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0) {
    if (!drawable(png_size(bytes))) return nullptr;
    Reader reader{&bytes};
    LogoSurface surface(cairo_image_surface_create_from_png_stream(read_from, &reader));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff", 3) == 0) return jpeg_surface(bytes);
  return nullptr;
}

}  // namespace reports
