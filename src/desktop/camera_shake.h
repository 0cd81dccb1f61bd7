// A short shake of the camera: how this desktop build makes the vibration presets felt.
//   CameraShake::ShakeMain(0.15f, 0.2f);   // 0.15 s, up to 0.2 world units
// The offset decays to nothing over the duration and follows a fixed pattern (no random
// numbers: the game's generator stays untouched). It is applied after everything else has
// moved the camera in the frame, and whatever moved the camera meanwhile becomes the new
// rest position, so tweens of the camera keep working. Unscaled time: it also shakes while
// the game is paused.
// Does not do: rotation or zoom kicks.
#pragma once

#include "engine/core/object.h"

namespace desktop {

class CameraShake final : public engine::Behaviour {
  PINATA_TYPE(CameraShake)
 public:
  // Seconds and world units; a shake under way is extended and strengthened, not restarted.
  void Shake(float seconds, float strength);
  [[nodiscard]] bool IsShaking() const { return remaining > 0.0f; }
  // Shakes the main camera (adding this component to it when needed); false without one.
  static bool ShakeMain(float seconds, float strength);

  void LateUpdate() override;
  void OnDisable() override;

 private:
  float duration = 0.0f;
  float remaining = 0.0f;
  float strength = 0.0f;
  float elapsed = 0.0f;
  engine::Vector3 rest{};
  engine::Vector3 applied{};
};

// The desktop stand-in of the library's vibration method: (long milliseconds, int
// amplitude, boolean lowAmplitude) become a camera shake, and a debug line.
void PlayDesktopVibration(std::int64_t milliseconds, std::int32_t amplitude, bool lowAmplitude);

}  // namespace desktop
