/*
 * Rasterises the icon by supersampling: every pixel is sampled at 4x4 points in unit coordinates,
 * colour_at picks the layer covering each point (outside the rounded square nothing, then the
 * white T, then the gold bar, else the teal gradient), and the pixel takes the mean colour of its
 * covered samples with alpha set from the covered fraction. The shape tests depend only on
 * position, so any size draws the same picture.
 */
#include "app/icon.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace app {

namespace {

struct Rgb {
  double r, g, b;
};

// Each shape answers "is this point inside?" in unit coordinates (0..1).
bool in_rounded_square(double x, double y) {
  constexpr double margin = 0.03, radius = 0.2;
  // The point is inside when it lies within the radius of its nearest point in the square shrunk
  // by margin plus radius; corner (0.03, 0.03) clamps to (0.23, 0.23), distance squared 0.08
  // exceeds 0.04, so it is outside.
  const double lo = margin + radius, hi = 1.0 - margin - radius;
  const double cx = std::clamp(x, lo, hi), cy = std::clamp(y, lo, hi);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool in_letter_t(double x, double y) {
  const bool bar = x >= 0.22 && x <= 0.78 && y >= 0.2 && y <= 0.34;
  const bool stem = x >= 0.43 && x <= 0.57 && y >= 0.2 && y <= 0.68;
  return bar || stem;
}

bool in_gold_bar(double x, double y) { return x >= 0.22 && x <= 0.78 && y >= 0.74 && y <= 0.8; }

// The colour at one point, or nothing outside the icon's shape.
std::optional<Rgb> colour_at(double x, double y) {
  if (!in_rounded_square(x, y)) return std::nullopt;
  if (in_letter_t(x, y)) return Rgb{255, 255, 255};
  if (in_gold_bar(x, y)) return Rgb{245, 178, 45};
  // Vertical gradient from light to deep teal.
  return Rgb{20 - 8 * y, 160 - 60 * y, 150 - 50 * y};
}

}  // namespace

shell::Icon draw_app_icon(int size) {
  constexpr int kSamples = 4;  // 4x4 samples a pixel smooth the edges
  shell::Icon icon{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Sample centres sit at quarter-pixel offsets: pixel 0 at size 32 with sx 0 gives (0 +
          // 0.125) / 32, about 0.0039.
          const double x = (px + (sx + 0.5) / kSamples) / size;
          const double y = (py + (sy + 0.5) / kSamples) / size;
          if (auto c = colour_at(x, y)) {
            r += c->r, g += c->g, b += c->b, covered += 1;
          }
        }
      }
      std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      // Averaging only the covered samples keeps edge pixels at full colour so they fade through
      // straight alpha alone; fully uncovered pixels keep the zero bytes from construction.
      if (covered > 0) {
        out[0] = static_cast<std::uint8_t>(std::lround(r / covered));
        out[1] = static_cast<std::uint8_t>(std::lround(g / covered));
        out[2] = static_cast<std::uint8_t>(std::lround(b / covered));
      }
      // Eight of sixteen samples covered gives lround(127.5), which is 128.
      out[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (kSamples * kSamples)));
    }
  }
  return icon;
}

}  // namespace app
