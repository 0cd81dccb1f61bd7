// Frame clocks of the current runtime (seconds): scaled and unscaled delta and clock,
// real time since start-up, time scale, frame count, fixed step.
//   transform->SetPosition(p + velocity * Time::DeltaTime());
// Wall-clock dates are not here: they come from the runtime's Clock (clock.h).
#pragma once

namespace engine {

struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;          // scaled clock
  double unscaledTime = 0.0;  // unscaled clock
  double realtime = 0.0;      // since start-up, as the host measures it
  float timeScale = 1.0f;
  long long frameCount = 0;
  float fixedDeltaTime = 0.02f;
  float fixedAccumulator = 0.0f;
  bool inFixedStep = false;
  int targetFrameRate = -1;  // -1: as fast as the host paces
  int vSyncCount = 1;
};

class Time {
 public:
  [[nodiscard]] static float DeltaTime();          // scaled; the fixed step inside FixedUpdate
  [[nodiscard]] static float UnscaledDeltaTime();
  [[nodiscard]] static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  [[nodiscard]] static double TimeSinceStart();    // scaled clock ("time")
  [[nodiscard]] static double UnscaledTime();
  [[nodiscard]] static double RealtimeSinceStartup();
  [[nodiscard]] static float TimeScale();
  static void SetTimeScale(float scale);            // 0 or more
  [[nodiscard]] static long long FrameCount();
  [[nodiscard]] static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  [[nodiscard]] static int VSyncCount();
  static void SetVSyncCount(int count);
};

}  // namespace engine
