// Runs the game without a window: fixed frame time, a number of frames or until a
// condition. Tests and `--headless` use it; rendering, if any, is the render system's.
//   HeadlessHost host(rt, 1.0f / 60.0f);  host.Start();  host.RunFrames(600);
#pragma once

#include <functional>

#include "engine/core/runtime.h"

namespace engine {

class HeadlessHost {
 public:
  explicit HeadlessHost(Runtime& runtime, float frameSeconds = 1.0f / 60.0f)
      : rt(runtime), frame(frameSeconds) {}

  // Runs the start-up hooks; call once before the first scene is built.
  void Start();
  void Step();
  void RunFrames(int frames);
  // Steps until `done` holds (checked after each frame) or `maxFrames` ran; true if done.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  // Steps for `seconds` of unscaled time.
  void RunSeconds(double seconds);
  void SetFocus(bool focused) { rt.NotifyFocus(focused); }
  void Quit() { rt.NotifyQuit(); }
  [[nodiscard]] float FrameSeconds() const { return frame; }
  void SetFrameSeconds(float s) { frame = s; }

 private:
  Runtime& rt;
  float frame;
  bool started = false;
};

}  // namespace engine
