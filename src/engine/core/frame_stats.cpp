#include "engine/core/frame_stats.h"

#include <time.h>

#include <algorithm>
#include <atomic>

#include "engine/core/runtime.h"

namespace engine {
namespace {
std::atomic<FrameStats::AllocationCounter> gCounter{nullptr};
}

FrameStats& FrameStats::Get() { return Runtime::Current().Module<FrameStats>(); }

FrameStats* FrameStats::TryGet() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->TryModule<FrameStats>() : nullptr;
}

double FrameStats::ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double FrameStats::PhaseClockMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void FrameStats::SetAllocationCounter(AllocationCounter counter) { gCounter.store(counter); }

void FrameStats::BeginFrame(long long frameNumber) {
  current = FrameTimes{};
  current.frame = frameNumber;
  if (!previousEnd) {
    frameStart = ThreadCpuMs();
    frameWallStart = PhaseClockMs();
  }
  AllocationCounter c = gCounter.load();
  allocationsAtStart = c ? c() : 0;
}

void FrameStats::EndFrame() {
  const double cpuNow = ThreadCpuMs(), wallNow = PhaseClockMs();
  current.totalMs = cpuNow - frameStart;
  // Phases were timed on the wall clock; the share of it this thread ran turns them into
  // CPU time (a thread preempted inside a phase spreads that loss over all of them).
  const double wall = wallNow - frameWallStart;
  frameStart = cpuNow;
  frameWallStart = wallNow;
  previousEnd = true;
  const double cpuShare = wall > 0 ? std::min(1.0, current.totalMs / wall) : 1.0;
  for (double FrameTimes::*phase : {&FrameTimes::physicsMs, &FrameTimes::box2dMs, &FrameTimes::uiMs, &FrameTimes::drawMs})
    current.*phase *= cpuShare;
  // The UI pass runs inside rendering; drawing is what rendering spent besides it.
  current.drawMs = current.drawMs > current.uiMs ? current.drawMs - current.uiMs : 0.0;
  current.updateMs = current.totalMs - current.physicsMs - current.uiMs - current.drawMs;
  if (current.updateMs < 0) current.updateMs = 0;
  AllocationCounter c = gCounter.load();
  current.allocations = c ? c() - allocationsAtStart : 0;
  last = current;
  if (sink) sink(last);
}

}  // namespace engine
