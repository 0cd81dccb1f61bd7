// A frame clock on real time, independent of the time scale and of pauses of the host:
// deltas are whole multiples of 10 microseconds (the rest is carried to the next frame)
// and never more than one second.
//   float dt = clock->UpdateRealDeltaTime();  // call once per frame
// Tweens derive from it but step on the engine's own frame clocks (see Tweener).
// Does not do: anything on its own each frame; the owner calls UpdateRealDeltaTime.
#pragma once

#include "engine/core/object.h"

namespace tween {

class IgnoreTimeScale : public engine::Behaviour {
  PINATA_TYPE(IgnoreTimeScale)
 public:
  // Real time (seconds since start-up) at the last UpdateRealDeltaTime.
  [[nodiscard]] float RealTime() const { return realTime; }
  // Seconds since the previous call, 0 on the first call after enabling.
  float UpdateRealDeltaTime();
  // Restarts the clock.
  void OnEnable() override;

 protected:
  float realTime = 0.0f;
  float lastRealTime = 0.0f;
  float timeDelta = 0.0f;
  float actual = 0.0f;  // remainder below 10 microseconds, carried to the next frame
  bool timeStarted = false;
};

}  // namespace tween
