/*
 * Parses hex colour strings into float channels, falling back to white.
 */
#include "engine/core/math.h"

#include <cstdio>
#include <cstring>

namespace engine {

Color Color::FromHex(const char* hex) {
  if (!hex || hex[0] != '#') return White();
  std::size_t n = std::strlen(hex + 1);
  unsigned v = 0;
  if ((n != 6 && n != 8) || std::sscanf(hex + 1, "%x", &v) != 1) return White();
  // Alpha stays opaque for six digits: "#ff8000" gives 255, 128, 0 and 255, so about (1, 0.5, 0,
  // 1).
  unsigned r, g, b, a = 255;
  if (n == 6) {
    r = (v >> 16) & 255;
    g = (v >> 8) & 255;
    b = v & 255;
  } else {
    r = (v >> 24) & 255;
    g = (v >> 16) & 255;
    b = (v >> 8) & 255;
    a = v & 255;
  }
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace engine
