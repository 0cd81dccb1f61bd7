// Pixel checks of the off-screen picture tests: is a pixel near a palette colour, and how
// many pixels of a rectangle are.
//   EXPECT_GT(pixels::Count(img, 0, 0, 100, 50, "#ffc234", 24), 200);
#pragma once

#include <cstdlib>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace pixels {

// Each of r, g, b within `tolerance` of the colour `hex` ("#rrggbb"); alpha is ignored.
inline bool Near(engine::Color32 a, const char* hex, int tolerance) {
  engine::Color32 b = engine::Color32::From(engine::Color::FromHex(hex));
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels near `hex` in [x0, x1) x [y0, y1).
inline int Count(const engine::Image& img, int x0, int y0, int x1, int y1, const char* hex, int tolerance) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += Near(img.At(x, y), hex, tolerance) ? 1 : 0;
  return n;
}

}  // namespace pixels
