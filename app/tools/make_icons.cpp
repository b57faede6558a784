// Build-time generator of the executable's icon images.
//
// Usage: make_icons <output folder>
// Writes <size>x<size>.png for each size of the executable's icon group
// (32, 16, 24, 48, 64, 256), 32-bit RGBA, drawn by the same code as the
// window icon.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/icon.h"
#include "core/settings.h"

namespace {

struct UnrefObject {
  void operator()(void* object) const { g_object_unref(object); }
};

// Saves one icon as PNG; false with a message on stderr when GdkPixbuf fails.
bool save_png(const shell::Icon& icon, const std::string& path) {
  std::unique_ptr<GdkPixbuf, UnrefObject> pixbuf(gdk_pixbuf_new_from_data(
      icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4, nullptr, nullptr));
  GError* error = nullptr;
  if (!gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", &error, nullptr)) {
    std::cerr << "make_icons: " << path << ": " << (error ? error->message : "unknown error") << "\n";
    g_clear_error(&error);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icons <output folder>\n";
    return 2;
  }
  auto settings = core::make_app_settings();
  if (!settings) {
    std::cerr << "make_icons: " << settings.error() << "\n";
    return 1;
  }
  std::filesystem::create_directories(argv[1]);
  for (int size : settings->packaging.executable_icon_sizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
    if (!save_png(app::draw_app_icon(size), (std::filesystem::path(argv[1]) / name).string())) return 1;
  }
  return 0;
}
