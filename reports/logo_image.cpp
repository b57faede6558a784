#include "reports/logo_image.h"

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

// A JPEG's width and height, read from its first start-of-frame marker.
std::optional<std::pair<int, int>> jpeg_size(const std::string& bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 2;
  while (i + 9 < bytes.size()) {
    if (byte(i) != 0xff) return std::nullopt;
    const unsigned char marker = byte(i + 1);
    const std::size_t length = (byte(i + 2) << 8) | byte(i + 3);
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) return std::pair<int, int>{(byte(i + 7) << 8) | byte(i + 8), (byte(i + 5) << 8) | byte(i + 6)};
    i += 2 + length;
  }
  return std::nullopt;
}

LogoSurface jpeg_surface(const std::string& bytes) {
  const auto size = jpeg_size(bytes);
  if (!size || size->first <= 0 || size->second <= 0) return nullptr;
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
    Reader reader{&bytes};
    LogoSurface surface(cairo_image_surface_create_from_png_stream(read_from, &reader));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff", 3) == 0) return jpeg_surface(bytes);
  return nullptr;
}

}  // namespace reports
