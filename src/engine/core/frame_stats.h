// Where each frame's CPU time goes, for `--stats` and the benchmarks: the frame's thread CPU
// time split into update (input, behaviours, routines, animation, the destroy queue),
// physics (the whole physics system) with Box2D's own step inside it, UI (the canvas
// pass) and drawing (the rest of rendering), and the heap allocations of the frame when the
// program counts them.
//   FrameStats::Get().SetEnabled(true);  rt.Step(dt);  const FrameTimes& t = FrameStats::Get().Last();
// Off by default; while off, the frame pays one flag test per phase. While on, a frame
// runs from the end of the one before (what the loop does between two frames counts with
// the next) and reads the thread CPU time once, at its end (a system call, about half a
// microsecond); phases are timed on the monotonic clock (tens of nanoseconds) and scaled
// by the frame's CPU over its wall time, so measuring costs little next to what it measures.
// Does not do: write files (the command line does), or count allocations itself (a
// program that replaces malloc hands in its counter).
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct FrameTimes {
  long long frame = 0;  // frame number
  double updateMs = 0, physicsMs = 0, box2dMs = 0, uiMs = 0, drawMs = 0;  // thread CPU time
  double totalMs = 0;
  std::uint64_t allocations = 0;
};

class FrameStats {
 public:
  using AllocationCounter = std::uint64_t (*)();

  // The current runtime's statistics.
  [[nodiscard]] static FrameStats& Get();
  // Null when there is no runtime or statistics were never asked for.
  [[nodiscard]] static FrameStats* TryGet();
  // CPU time of the calling thread in milliseconds.
  [[nodiscard]] static double ThreadCpuMs();
  // The monotonic clock in milliseconds, what phases are timed with.
  [[nodiscard]] static double PhaseClockMs();

  void SetEnabled(bool on) {
    if (on && !enabled) previousEnd = false;  // the first frame starts when it starts
    enabled = on;
  }
  [[nodiscard]] bool Enabled() const { return enabled; }
  // A process-wide count of heap allocations (program start to now); null: not counted.
  static void SetAllocationCounter(AllocationCounter counter);

  // The last finished frame.
  [[nodiscard]] const FrameTimes& Last() const { return last; }
  // Called with every finished frame while enabled (the `--stats` file writer).
  void SetSink(std::function<void(const FrameTimes&)> fn) { sink = std::move(fn); }

  // The frame loop's part.
  void BeginFrame(long long frameNumber);
  void EndFrame();
  FrameTimes& Current() { return current; }

 private:
  bool enabled = false;
  double frameStart = 0, frameWallStart = 0;
  bool previousEnd = false;  // frameStart and frameWallStart hold the last frame's end
  std::uint64_t allocationsAtStart = 0;
  FrameTimes current, last;
  std::function<void(const FrameTimes&)> sink;
};

// Adds the time of its scope to one field of the current frame, when enabled (the frame's
// end turns it into CPU time).
class StatsScope {
 public:
  StatsScope(FrameStats* stats, double FrameTimes::*field)
      : stats(stats && stats->Enabled() ? stats : nullptr), field(field), start(this->stats ? FrameStats::PhaseClockMs() : 0) {}
  ~StatsScope() {
    if (stats) stats->Current().*field += FrameStats::PhaseClockMs() - start;
  }
  StatsScope(const StatsScope&) = delete;
  StatsScope& operator=(const StatsScope&) = delete;

 private:
  FrameStats* stats;
  double FrameTimes::*field;
  double start;
};

}  // namespace engine
