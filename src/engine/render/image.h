// CPU-side pictures: 8-bit RGBA pixels in memory order R, G, B, A, rows top to bottom.
// Textures keep one so they can be uploaded to whichever backend is current, and
// screenshots and pixel tests read one back.
//   Image img = Image::Filled(4, 4, Color32{255, 0, 0, 255});  img.At(1, 2).r == 255;
// Decoding files (PNG, SVG) and writing PNG live in texture.h; this is only the buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
  // Channels clamped to 0..1 and rounded.
  [[nodiscard]] static Color32 From(Color c);
  [[nodiscard]] Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  [[nodiscard]] static Image Filled(int width, int height, Color32 colour);
  [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
  // x, y in pixels from the top-left corner; asserts inside the picture.
  [[nodiscard]] Color32 At(int x, int y) const;
  void Set(int x, int y, Color32 c);
};

}  // namespace engine
