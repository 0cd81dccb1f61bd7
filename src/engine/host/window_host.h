// Runs the game in an SDL window: portrait 540 x 960, resizable, the window render backend
// on the runtime's render system, frame pacing, focus and quit from window events, and
// pointer, touch and keyboard events handed to the input system.
//   WindowHost host(rt);  if (!host.Open()) return 1;  host.Start();  host.Run();
// Pacing: with Time::VSyncCount() > 0 the present waits for the display; otherwise frames
// are spaced to Time::TargetFrameRate() (60 when it is -1 or 0). The frame delta is
// measured and clamped to MaxFrameDelta, so a stall or a dragged window does not throw
// physics and routines forward. An open window follows the system's reachability.
// Does not do: headless runs (HeadlessHost with UseOffscreenRendering), audio devices.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/runtime.h"

namespace engine {

struct WindowHostOptions {
  std::string title = "Pinata Pop";
  int width = 540;  // window size in screen coordinates
  int height = 960;
  bool resizable = true;
};

class WindowHost {
 public:
  static constexpr float MaxFrameDelta = 1.0f / 3.0f;  // seconds

  explicit WindowHost(Runtime& runtime, WindowHostOptions options = {});
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Initialises SDL video, opens the window and sets the window backend. False (logged)
  // when there is no display or SDL fails; the runtime is then left as it was.
  bool Open();
  [[nodiscard]] bool IsOpen() const { return window != nullptr; }
  // Runs the start-up hooks; once, before the first scene is built.
  void Start();
  // One frame: events, a runtime step with the measured (clamped) delta, pacing.
  // False once the window was closed or the game asked to quit.
  bool RunFrame();
  // Frames until closed, or `maxFrames` when above 0. Raises quit at the end.
  void Run(int maxFrames = 0);
  // The SDL_Window*, untyped to keep SDL out of this header.
  [[nodiscard]] void* NativeWindow() const { return window; }
  [[nodiscard]] long long FramesRun() const { return frames; }

  // The clamped delta for a measured frame time (seconds); exposed for tests.
  [[nodiscard]] static float ClampDelta(double measured);
  // Seconds to wait after a frame of `elapsed` seconds to meet `targetFrameRate` (with
  // no vertical sync); 0 when late or unpaced.
  [[nodiscard]] static double PacingDelay(double elapsed, int targetFrameRate, int vSyncCount);

  // Watching a replay: the window only shows. Presses, keys, touches and focus changes are
  // ignored (closing still ends it), and `step` runs each frame in place of the measured
  // runtime step, so the frames keep the times they were recorded with. Null: play again.
  void SetWatchOnly(std::function<void()> step) { watchStep = std::move(step); }

  // Handles one SDL_Event (untyped); exposed for tests that push synthetic events.
  void HandleEvent(const void* sdlEvent);

 private:
  void ApplyVSync();
  void Shutdown();

  Runtime& rt;
  WindowHostOptions options;
  void* window = nullptr;
  bool started = false;
  bool closed = false;
  bool ownsVideo = false;
  int appliedVSync = -1;
  long long frames = 0;
  std::uint64_t lastCounter = 0;
  std::function<void()> watchStep;
};

}  // namespace engine
