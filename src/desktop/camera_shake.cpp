/*
 * Moves the camera around a rest position in a fixed sine pattern that fades out, then puts it
 * back. Shake only sets the timers and the strength; LateUpdate applies the offset and remembers
 * the position it wrote, which is how it tells its own movement from someone else's.
 * PlayDesktopVibration converts a vibration request to seconds and world units and passes it to
 * the main camera through ShakeMain.
 */
#include "desktop/camera_shake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace desktop {

namespace {
// A preset's milliseconds are far below one frame for light taps; a shake is felt only
// over a few frames.
constexpr float kMinShakeSeconds = 0.06f;
// The strongest amplitude (255) moves the camera by this many world units.
constexpr float kUnitsAtFullAmplitude = 0.25f;
}  // namespace

void CameraShake::Shake(float seconds, float units) {
  // Written as negated comparisons so that NaN is refused too.
  if (!(seconds > 0.0f) || !(units > 0.0f)) return;
  if (remaining <= 0.0f) {
    rest = GetTransform()->LocalPosition();
    applied = rest;
    elapsed = 0.0f;
    duration = seconds;
    remaining = seconds;
    strength = units;
    return;
  }
  remaining = std::max(remaining, seconds);
  // `duration` may not fall below `remaining`, or the decay would exceed 1. With 0.1 s left of 0.3
  // s, a new 0.2 s shake gives 0.2 / 0.3, so it resumes at about 67% of the strength.
  duration = std::max(duration, remaining);
  strength = std::max(strength, units);
}

void CameraShake::LateUpdate() {
  if (remaining <= 0.0f) return;
  engine::Transform* t = GetTransform();
  engine::Vector3 now = t->LocalPosition();
  if (!(now == applied)) rest = now;  // someone else moved the camera this frame
  float dt = engine::Time::UnscaledDeltaTime();
  remaining -= dt;
  elapsed += dt;
  if (remaining <= 0.0f) {
    remaining = 0.0f;
    t->SetLocalPosition(rest);
    applied = rest;
    return;
  }
  float decay = remaining / duration;
  float a = strength * decay;
  engine::Vector3 offset{a * std::sin(elapsed * 97.0f), a * std::cos(elapsed * 71.0f), 0.0f};
  applied = rest + offset;
  t->SetLocalPosition(applied);
}

// Puts the camera back at once; otherwise it would stay displaced while no LateUpdate runs.
void CameraShake::OnDisable() {
  if (remaining > 0.0f) {
    remaining = 0.0f;
    GetTransform()->SetLocalPosition(rest);
  }
}

bool CameraShake::ShakeMain(float seconds, float strength) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) return false;
  auto* shake = cam->GetComponent<CameraShake>();
  if (!shake) shake = cam->GetGameObject()->AddComponent<CameraShake>();
  shake->Shake(seconds, strength);
  return true;
}

void PlayDesktopVibration(std::int64_t milliseconds, std::int32_t amplitude, bool lowAmplitude) {
  std::int64_t ms = std::clamp<std::int64_t>(milliseconds, 0, 5000);
  std::int32_t amp = std::clamp<std::int32_t>(amplitude, 0, 255);
  // A 20 ms tap becomes 0.06 s, and amplitude 128 becomes about 0.125 units.
  float seconds = std::max(kMinShakeSeconds, static_cast<float>(ms) / 1000.0f);
  float units = kUnitsAtFullAmplitude * static_cast<float>(amp) / 255.0f;
  bool shaken = ms > 0 && amp > 0 && CameraShake::ShakeMain(seconds, units);
  if (!engine::Log::Wants(engine::LogLevel::Debug)) return;
  engine::Log::Debug("Vibration: " + std::to_string(ms) + " ms at amplitude " + std::to_string(amp) +
                     (lowAmplitude ? " (low)" : "") + (shaken ? ", camera shaken" : ""));
}

}  // namespace desktop
