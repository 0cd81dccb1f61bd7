#include "engine/core/frame_stats.h"

#include <time.h>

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

void FrameStats::SetAllocationCounter(AllocationCounter counter) { gCounter.store(counter); }

void FrameStats::BeginFrame(long long frameNumber) {
  current = FrameTimes{};
  current.frame = frameNumber;
  frameStart = ThreadCpuMs();
  AllocationCounter c = gCounter.load();
  allocationsAtStart = c ? c() : 0;
}

void FrameStats::EndFrame() {
  current.totalMs = ThreadCpuMs() - frameStart;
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
