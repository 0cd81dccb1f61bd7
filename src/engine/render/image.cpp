/*
 * Converts float colours to bytes and fills, reads and writes pixels in one flat byte array, where
 * Filled sets the size and layout that At and Set index by.
 */
#include "engine/render/image.h"

#include <cassert>
#include <cmath>

namespace engine {

Color32 Color32::From(Color c) {
  // Clamping comes first so the rounded value fits a byte: 0.5 gives 127.5, which rounds to 128,
  // and 1.7 gives 255.
  auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Image Image::Filled(int width, int height, Color32 colour) {
  assert(width >= 0 && height >= 0 && "Image::Filled: negative size");
  Image img;
  img.width = width;
  img.height = height;
  // Widened before multiplying, so a large picture does not overflow int. A zero side leaves the
  // buffer empty.
  img.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = colour.r;
    img.rgba[i + 1] = colour.g;
    img.rgba[i + 2] = colour.b;
    img.rgba[i + 3] = colour.a;
  }
  return img;
}

Color32 Image::At(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width && y < height && "Image::At: outside the picture");
  // Four bytes a pixel, row by row: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 =
  // 36.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void Image::Set(int x, int y, Color32 c) {
  assert(x >= 0 && y >= 0 && x < width && y < height && "Image::Set: outside the picture");
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  rgba[i] = c.r;
  rgba[i + 1] = c.g;
  rgba[i + 2] = c.b;
  rgba[i + 3] = c.a;
}

}  // namespace engine
