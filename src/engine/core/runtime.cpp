#include "engine/core/runtime.h"

#include <atomic>
#include <cassert>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/frame_stats.h"
#include "engine/core/log.h"

namespace engine {
namespace {
Runtime* gCurrent = nullptr;

// Large blocks (decoded pictures, text and glyph buffers) get mappings of their own, so a
// freed one goes back to the system at once. glibc otherwise raises this threshold to the
// largest block freed so far; from then on 7 MB backgrounds decoded on the prefetch thread
// were carved from that thread's arena and stayed resident after being freed (41 MB of a
// 111 MB headless peak). Play allocates nothing per frame, so the extra mapping calls cost
// only when levels load.
void TuneAllocator() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}
}  // namespace

Runtime::Runtime(RuntimeOptions opts) : options(std::move(opts)), previous(gCurrent), rng(options.seed) {
  TuneAllocator();
  clock = options.clock ? std::move(options.clock) : std::make_unique<SystemClock>();
  gCurrent = this;
}

Runtime::~Runtime() {
  closing = true;
  scene.Clear();
  // Modules go in reverse order of creation: later modules may use earlier ones. Each
  // leaves the lookup before it is destroyed, so a destructor that asks for a module
  // already gone gets a fresh one (or null from TryModule), never a dangling one.
  systems.clear();
  while (!moduleOrder.empty()) {
    std::unique_ptr<HolderBase> last = std::move(moduleOrder.back());
    moduleOrder.pop_back();
    slots[last->slot] = nullptr;
    last.reset();
  }
  slots.clear();
  gCurrent = previous;
}

std::size_t Runtime::NextSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}

Runtime& Runtime::Current() {
  assert(gCurrent && "Runtime::Current: no runtime exists; make an engine::Runtime first");
  return *gCurrent;
}

Runtime* Runtime::CurrentOrNull() { return gCurrent; }

void Runtime::Post(std::function<void()> fn) {
  std::lock_guard lock(postMutex);
  posted.push_back(std::move(fn));
}

void Runtime::DrainPosted() {
  {
    std::lock_guard lock(postMutex);
    if (posted.empty()) return;
    draining.swap(posted);
  }
  for (auto& fn : draining) fn();
  draining.clear();
}

void Runtime::Step(float unscaledDelta) {
  if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
  time.frameCount++;
  time.unscaledDeltaTime = unscaledDelta;
  time.deltaTime = unscaledDelta * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += unscaledDelta;

  FrameStats* stats = TryModule<FrameStats>();
  if (stats && !stats->Enabled()) stats = nullptr;
  if (stats) stats->BeginFrame(time.frameCount);

  DrainPosted();
  for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->EarlyUpdate();
  scene.RunStarts();

  // Fixed steps catch up with scaled time; at most a few per frame so a stall cannot
  // snowball.
  time.fixedAccumulator += time.deltaTime;
  int steps = 0;
  while (time.fixedAccumulator + 1e-6f >= time.fixedDeltaTime && steps < 8) {
    time.inFixedStep = true;
    scene.RunFixedUpdate();
    {
      StatsScope physics(stats, &FrameTimes::physicsMs);
      for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->FixedStep(time.fixedDeltaTime);
    }
    time.inFixedStep = false;
    time.fixedAccumulator -= time.fixedDeltaTime;
    ++steps;
  }
  if (steps == 8 && time.fixedAccumulator > time.fixedDeltaTime) time.fixedAccumulator = 0.0f;

  scene.RunStarts();
  scene.RunUpdate();
  scene.RunRoutines();
  for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->PreLateUpdate();
  scene.RunLateUpdate();
  {
    StatsScope render(stats, &FrameTimes::drawMs);
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->Render();
  }
  scene.ProcessDestroyQueue();
  for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->EndOfFrame();
  if (stats) stats->EndFrame();
}

void Runtime::NotifyFocus(bool f) {
  focused = f;
  OnApplicationFocus.Raise(f);
}

void Runtime::NotifyQuit() {
  quitNotified = true;
  OnApplicationQuit.Raise();
}

void Runtime::NotifyQuitOnce() {
  if (!quitNotified) NotifyQuit();
}

}  // namespace engine
