/*
 * Derives each frame's step from the engine's real-time reading and the one kept from the previous
 * call, so both methods share that stored reading.
 */
#include "tween/ignore_time_scale.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace tween {

float IgnoreTimeScale::UpdateRealDeltaTime() {
  realTime = static_cast<float>(engine::Time::RealtimeSinceStartup());
  if (timeStarted) {
    float d = std::max(0.0f, realTime - lastRealTime) + actual;
    // Truncation in float keeps any stall representable (an int cast could overflow).
    timeDelta = std::trunc(d * 100000.0f) * 0.00001f;
    actual = d - timeDelta;
    // The cap comes after the remainder is taken, so a 3 second stall yields 1 second and the
    // other 2 are dropped.
    if (timeDelta > 1.0f) timeDelta = 1.0f;
  } else {
    timeDelta = 0.0f;
    timeStarted = true;
  }
  lastRealTime = realTime;
  return timeDelta;
}

void IgnoreTimeScale::OnEnable() {
  timeStarted = true;
  timeDelta = 0.0f;
  lastRealTime = static_cast<float>(engine::Time::RealtimeSinceStartup());
}

}  // namespace tween
