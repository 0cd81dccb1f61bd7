// Small engine pieces: colours, event tokens, the frame clocks facade, the random facade.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {

// Reads #RRGGBB or #RRGGBBAA, with alpha 255 when absent; null, a missing '#' or another length
// gives white. "#FF8000" splits into 255, 128 and 0, so green becomes 128 / 255, about 0.5.
Color Color::FromHex(const char* hex) {
  if (!hex || hex[0] != '#') return White();
  std::size_t n = std::strlen(hex + 1);
  unsigned v = 0;
  if ((n != 6 && n != 8) || std::sscanf(hex + 1, "%x", &v) != 1) return White();
  unsigned r, g, b, a = 255;
  if (n == 6) {
    r = (v >> 16) & 255; g = (v >> 8) & 255; b = v & 255;
  } else {
    r = (v >> 24) & 255; g = (v >> 16) & 255; b = (v >> 8) & 255; a = v & 255;
  }
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::uint64_t NextEventToken() {
  // Atomic, so threads get distinct tokens. Counting starts at 1, which keeps 0 out of the first
  // tokens.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

namespace {
TimeState& T() { return Runtime::Current().GetTime(); }
}  // namespace

// Inside a fixed step this returns the fixed length, so the same movement code works in both kinds
// of update.
float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
// The floor keeps the step above zero; NaN fails the comparison and gets the floor too.
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = seconds > 0.0001f ? seconds : 0.0001f; }
double Time::TimeSinceStart() { return T().time; }
double Time::UnscaledTime() { return T().unscaledTime; }
double Time::RealtimeSinceStartup() { return T().realtime; }
float Time::TimeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0.0f ? 0.0f : scale; }
long long Time::FrameCount() { return T().frameCount; }
int Time::TargetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
int Time::VSyncCount() { return T().vSyncCount; }
void Time::SetVSyncCount(int count) { T().vSyncCount = count; }

int Random::Range(int minInclusive, int maxExclusive) {
  // The distribution needs ordered bounds, so an empty range returns its minimum without drawing a
  // number. Range(0, 3) yields 0, 1 or 2.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Generator());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }
float Random::InsideUnitCircleAngle() { return Range(0.0f, 360.0f); }
// Restarts the current runtime's generator, which all the draws here share, so the same seed and
// order of calls repeat the same values.
void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }
std::mt19937& Random::Generator() { return Runtime::Current().Rng(); }

}  // namespace engine
