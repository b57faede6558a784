// The company's logo as cairo draws it on a printed page: a PNG decoded, or
// a JPEG passed through as it is (the PDF carries the JPEG's own bytes).
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace reports {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using LogoSurface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The image of `bytes` (a PNG or a baseline or progressive JPEG), or null
// for anything cairo cannot draw: a page then simply has no logo.
LogoSurface logo_surface(const std::string& bytes);

}  // namespace reports
