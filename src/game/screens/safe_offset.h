// Fractions of the screen height hidden by the device's notch and rounded corners, read
// from the engine's screen size and safe area on every call. Screens move their top and
// bottom bars by them once, when they are created.
//   body->SetAnchorMax({max.x, max.y - SafeOffset::Top()});
// Top and Bottom are 0 on a screen without a notch. TopWithBanner adds room for a
// 200-pixel banner to Top.
// Does not do: left and right insets, orientation changes after start-up.
#pragma once

namespace game {

class SafeOffset {
 public:
  // Banner height in screen pixels that TopWithBanner keeps free.
  static constexpr float BANNER_PIXELS = 200.0f;

  // (screen height - top edge of the safe area) / screen height.
  [[nodiscard]] static float Top();
  // Bottom edge of the safe area / screen height.
  [[nodiscard]] static float Bottom();
  // (screen height - top edge of the safe area + 200) / screen height.
  [[nodiscard]] static float TopWithBanner();
};

}  // namespace game
