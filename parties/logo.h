// The company's logo as the books keep it: a PNG or JPEG image, recognised
// by its first bytes (never by its name or its declared type), at most
// kMaxLogoBytes.
#pragma once

#include <cstddef>
#include <string>

#include "core/result.h"

namespace parties {

inline constexpr std::size_t kMaxLogoBytes = 256 * 1024;

struct Logo {
  std::string type;    // "image/png" or "image/jpeg"
  std::string base64;  // the file's bytes
};

// Reads a data URL ("data:image/png;base64,...") or bare base64: refused in
// French when it is not base64, when it is larger than kMaxLogoBytes, or
// when its bytes are neither a PNG nor a JPEG image.
Result<Logo> read_logo(const std::string& text);

// The image file's bytes, for drawing; empty when the stored text is not
// base64 (never the case for a logo read_logo accepted).
std::string logo_bytes(const Logo& logo);

// "data:image/png;base64,..." for the page.
inline std::string logo_data_url(const Logo& logo) { return "data:" + logo.type + ";base64," + logo.base64; }

}  // namespace parties
