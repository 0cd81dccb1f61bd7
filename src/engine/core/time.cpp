/*
 * Reads and writes the TimeState of whichever runtime is current, looked up again on each call, so
 * a runtime must exist first.
 */
#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace engine {

namespace {
TimeState& T() { return Runtime::Current().GetTime(); }
}  // namespace

// Step raises inFixedStep around FixedUpdate and physics, so a 0.02 step reads as 0.02 there even
// in a 0.0167 frame.
float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
// The floor keeps the accumulator shrinking with each fixed step in Runtime::Step.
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

}  // namespace engine
