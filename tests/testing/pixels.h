// Pixel checks of the off-screen picture tests: the frame on screen (kept as a PNG for a
// person to look at), is a pixel near a palette colour, and how many pixels of a rectangle are.
//   engine::Image img = pixels::Shown("menu.png");
//   EXPECT_GT(pixels::Count(img, 0, 0, 100, 50, "#ffc234", 24), 200);
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"

namespace pixels {

// The picture the render backend shows now; empty (and a failed expectation) when it cannot
// be read. A `keepAs` name saves it under the test's temporary folder and prints the path.
inline engine::Image Shown(const std::string& keepAs = {}) {
  auto img = engine::RenderSystem::Get().Backend()->ReadPixels();
  EXPECT_TRUE(img.has_value()) << "the frame could not be read";
  if (!img) return {};
  if (!keepAs.empty()) {
    std::string file = ::testing::TempDir() + keepAs;
    EXPECT_TRUE(engine::SavePng(*img, file));
    std::printf("screenshot: %s\n", file.c_str());
  }
  return *img;
}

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
