/*
 * Drives the runtime with one fixed time step per frame, so a run's length is set by frame counts,
 * with a quit request ending it early.
 */
#include "engine/core/headless_host.h"

#include "engine/core/application.h"

namespace engine {

void HeadlessHost::Start() {
  if (started) return;
  started = true;
  Application::RunStartupHooks();
}

void HeadlessHost::Step() {
  rt.AdvanceRealtime(frame);
  rt.Step(frame);
}

void HeadlessHost::RunFrames(int frames) {
  for (int i = 0; i < frames && !rt.QuitRequested(); ++i) Step();
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    if (done()) return true;
    if (rt.QuitRequested()) return false;
  }
  return false;
}

void HeadlessHost::RunSeconds(double seconds) {
  // Adding 0.5 rounds to the nearest frame: 1.0 / (1.0f / 60.0f) lands just under 60, which
  // truncation would make 59.
  int frames = static_cast<int>(seconds / frame + 0.5);
  RunFrames(frames);
}

}  // namespace engine
