/*
 * Runs each routine as a stack of coroutine frames: the top one runs until it waits, an awaited
 * routine is pushed above its parent, and a finished one is popped so the parent goes on.
 * StartCoroutine runs the first step at once and lists the state with both owner and scene.
 * StepRoutines then advances the scene's list and drops what has finished.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // Nothing crosses the frame loop as an exception: the routine ends and says why.
  try {
    // Rethrows the exception being handled, only to sort it by type in the handlers below.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine: ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine: ended by an unknown exception");
  }
}

// Destroys the frame it holds before taking the other's, and clears the source so that one frame
// is not destroyed twice.
Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle) handle.destroy();
    handle = o.handle;
    o.handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();  // never started
}

RoutineState::~RoutineState() {
  // Innermost frame first, since a child may refer to locals of the parent that awaits it.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
  stack.clear();
}

void RoutineState::Cancel() {
  // Set even in the middle of a step, so StepRoutines passes over the routine from now on.
  // Cancelling again finds an empty stack and does nothing more.
  finished = true;
  if (running) {
    cancelRequested = true;  // the frames are destroyed once the running step returns
    return;
  }
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
  stack.clear();
}

void RoutineHandle::Stop() {
  if (auto s = state.lock()) s->Cancel();
}

namespace detail {

void SetWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait w) { h.promise().state->wait = std::move(w); }

// Notes the current frame and, for timed waits, the deadline on the matching clock: 0.5 seconds
// begun at time 2.0 ends at 2.5.
void BeginWait(RoutineWait& w, WaitKind kind, double seconds) {
  TimeState& t = Runtime::Current().GetTime();
  w.kind = kind;
  w.frame = t.frameCount;
  if (kind == WaitKind::ScaledSeconds) w.until = t.time + seconds;
  if (kind == WaitKind::UnscaledSeconds) w.until = t.unscaledTime + seconds;
}

}  // namespace detail

namespace {

// Clocks accumulate float frame times; a tiny tolerance keeps 5 x 0.1 s at 0.5 s.
constexpr double kEpsilon = 1e-7;

// Waits other than None and Nested need a later frame than the one they began in, so even a wait
// of 0 seconds lasts until the next frame. Until without a predicate ends there too.
bool WaitOver(const RoutineWait& w, const TimeState& t) {
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::Nested: return true;
    case WaitKind::NextFrame: return t.frameCount > w.frame;
    case WaitKind::ScaledSeconds: return t.frameCount > w.frame && t.time + kEpsilon >= w.until;
    case WaitKind::UnscaledSeconds: return t.frameCount > w.frame && t.unscaledTime + kEpsilon >= w.until;
    case WaitKind::Until: return t.frameCount > w.frame && (!w.predicate || w.predicate());
  }
  return true;
}

void Advance(RoutineState& s) {
  const TimeState& t = Runtime::Current().GetTime();
  s.running = true;
  while (!s.stack.empty() && !s.cancelRequested) {
    if (!WaitOver(s.wait, t)) break;
    // Cleared before resuming, so that afterwards it holds only what this step asked for.
    s.wait = RoutineWait{};
    // Kept in a local because the resumed code may push a child, and back() would then be the
    // child's frame.
    auto top = s.stack.back();
    top.resume();
    if (s.cancelRequested) break;
    if (top.done()) {
      s.stack.pop_back();
      top.destroy();
      continue;  // the awaiting parent goes on at once
    }
    if (s.wait.kind == WaitKind::Nested) continue;  // a child was pushed: run its first step
    break;
  }
  s.running = false;
  if (s.cancelRequested) {
    // With running already false, this Cancel destroys the frames instead of putting it off again.
    s.cancelRequested = false;
    s.Cancel();
  }
  if (s.stack.empty()) s.finished = true;
}

void Forget(Scene& scene, const std::shared_ptr<RoutineState>& s) {
  // The life record is checked before the owner pointer is used, as the owner may already be
  // destroyed.
  if (s->ownerLife && s->ownerLife->alive && s->owner) {
    auto& own = s->owner->OwnedRoutines();
    auto it = std::find(own.begin(), own.end(), s);
    if (it != own.end()) own.erase(it);
  }
  (void)scene;
}

}  // namespace

RoutineHandle StartCoroutine(Behaviour* owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (!owner || !owner->IsAlive() || !owner->GetGameObject() || !owner->GetGameObject()->ActiveInHierarchy()) {
    Log::Warning("Routine: cannot start on an inactive or missing owner");
    return {};
  }
  auto state = std::allocate_shared<RoutineState>(PoolAllocator<RoutineState>{});
  // From here the state's stack owns the frame and destroys it.
  auto h = routine.Release();
  h.promise().state = state.get();
  state->stack.push_back(h);
  state->owner = owner;
  state->ownerLife = owner->Life();
  Scene& scene = *owner->GetGameObject()->GetScene();
  // Both lists hold the state before its first step, so code run by that step already finds it
  // there.
  owner->OwnedRoutines().push_back(state);
  scene.Routines().push_back(state);
  Advance(*state);
  return RoutineHandle(state);
}

void StopCoroutine(RoutineHandle& handle) { handle.Stop(); }

void StepRoutines(Scene& scene) {
  auto& list = scene.Routines();
  std::size_t n = list.size();  // routines started now already ran their first step
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    // Points at the state, not at the list slot: a step may start routines and make the list
    // reallocate, while the state stays in place.
    RoutineState* s = list[i].get();
    if (s->finished) continue;
    if (!s->ownerLife->alive) {
      s->Cancel();
      continue;
    }
    Advance(*s);
  }
  // Finished routines are removed only after the loop, so its indexes stay valid, and each leaves
  // its owner's list before the scene's.
  for (auto& s : list)
    if (s->finished) Forget(scene, s);
  list.erase(std::remove_if(list.begin(), list.end(), [](auto& s) { return s->finished; }), list.end());
}

}  // namespace engine
