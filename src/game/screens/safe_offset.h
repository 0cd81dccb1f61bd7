// Fractions of the play area's height hidden by the device's notch and rounded corners,
// read from the engine's play area and safe area on every call (a notch beside a play area
// narrower than a tall screen hides nothing of it). Screens move their top and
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

  // (top edge of the play area - top edge of the safe area) / play area height, at least 0.
  [[nodiscard]] static float Top();
  // (bottom edge of the safe area - bottom edge of the play area) / play area height, at least 0.
  [[nodiscard]] static float Bottom();
  // (hidden top + 200) / play area height.
  [[nodiscard]] static float TopWithBanner();
};

}  // namespace game
