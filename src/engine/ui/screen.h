// The screen the game draws on: its size in pixels and its safe area (the part not hidden
// by notches and rounded corners), as the host reports them.
//   float top = (Screen::Height() - Screen::SafeArea().y - Screen::SafeArea().height) / Screen::Height();
//   Screen::SetSize(1080, 2340);  Screen::SetSafeArea({0, 0, 1080, 2210});  // a notch, in a test
// Pixels, origin at the bottom-left corner, y up (as pointer positions). The size is the
// render system's output size (set, else the backend's drawable size, else 1080 x 1920),
// so cameras, input and canvases always agree; without a safe
// area set, it is the whole screen. Does not do: orientation, DPI.
// The play area: the game sets its reference aspect once; a wider or taller window gets
// a frame around it (see RenderSystem::PlayArea).
#pragma once

#include "engine/core/math.h"

namespace engine {

class Screen {
 public:
  [[nodiscard]] static int Width();
  [[nodiscard]] static int Height();
  // Pixels, y up; clamped to the screen.
  [[nodiscard]] static Rect SafeArea();
  // The portrait play area every root canvas and camera lays out in (pixels, y up); the
  // whole screen unless an aspect is set (RenderSystem::SetPlayAreaAspect).
  [[nodiscard]] static Rect PlayArea();

  // The host (or a headless test) fixes the size; 0 or less clears it.
  static void SetSize(int width, int height);
  static void ClearSize();
  static void SetSafeArea(Rect pixels);
  static void ClearSafeArea();
};

}  // namespace engine
