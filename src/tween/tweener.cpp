/*
 * Moves a factor between 0 and 1 frame by frame and hands it, eased and optionally curved, to the
 * subclass's TweenUpdateRuntime. Update drives this: it picks a clock, waits out the delay, adds
 * the rate from AmountPerDelta, fires timed callbacks, then wraps, bounces or finishes by style.
 * The playing methods either prepare the state Update reads (factor, direction, delay, enabled
 * flag) or call Sample directly. The wait timer runs apart from that, as coroutines sharing one
 * stored action.
 */
#include "tween/tweener.h"

#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace tween {
namespace {

// Single-precision constants, so eased values match the authored tables.
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

engine::Routine WaitAndDo(Tweener* self, float waitTime) {
  const double start = engine::Time::TimeSinceStart();
  for (;;) {
    co_await engine::NextFrame();
    if (engine::Time::TimeSinceStart() - start >= static_cast<double>(waitTime)) break;
  }
  // The action is looked up when the time is up, not captured at the start, so a timer whose
  // action was cleared meanwhile ends without a call.
  if (self->WaitAndDoCallback) {
    WaitAction action = self->WaitAndDoCallback;  // it may reset the timer while it runs
    (void)action();
  }
}

}  // namespace

// ---- playing -------------------------------------------------------------------------

void Tweener::Play(bool forward) {
  isReversed = !forward;
  SetEnabled(true);
}

void Tweener::Reverse() { isReversed = !isReversed; }

void Tweener::ResetTween(bool isFinished) {
  factor = isReversed ? 1.0f : 0.0f;
  Sample(factor, isFinished);
}

float Tweener::Ease(float value) const {
  float v = engine::mathf::Clamp01(value);
  switch (method) {
    case Method::Linear:
      break;
    case Method::EaseIn:
      // The last quarter of a sine turned round: 0.5 gives 1 - 0.7071 = 0.2929, and the steeper
      // form squares that to 0.0858.
      v = 1.0f - std::sin((1.0f - v) * kHalfPi);
      if (steeperCurves) v = v * v;
      break;
    case Method::EaseOut:
      v = std::sin(v * kHalfPi);
      if (steeperCurves) {
        // Squares the distance left to 1, mirroring EaseIn: 0.5 gives 0.7071, so r = 0.2929 and
        // the result is 0.9142.
        float r = 1.0f - v;
        v = 1.0f - r * r;
      }
      break;
    case Method::EaseInOut:
      v = v - std::sin(v * kTwoPi) / kTwoPi;
      if (steeperCurves) {
        // Recentres to -1..1 and applies the EaseOut squaring to the magnitude, keeping the sign,
        // so both halves stay symmetric about 0.5. An input of 0.25 is 0.0908 here, giving c =
        // -0.818, r = 0.182 and a result of 0.0165.
        float c = v * 2.0f - 1.0f;
        float s = c < 0.0f ? -1.0f : 1.0f;
        float r = 1.0f - c * s;
        v = s * (1.0f - r * r) * 0.5f + 0.5f;
      }
      break;
  }
  // Not clamped afterwards: a response curve may overshoot on purpose.
  if (useCurve && !animationCurve.Empty()) v = animationCurve.Evaluate(v);
  return v;
}

void Tweener::Sample(float value, bool isFinished) { TweenUpdateRuntime(Ease(value), isFinished); }

void Tweener::SetBeginState(float delaySeconds, TweenCallback del) {
  engine::GameObject* go = GetGameObject();
  if (go && go->ActiveInHierarchy()) {
    delay = delaySeconds;
    started = false;
    // Replaces every handler registered earlier; a null `del` leaves the run without any.
    OnFinished = std::move(del);
    // The factor is kept, so the run starts where the tween stands: from 0.4 it needs only 0.4 of
    // the full duration to reach 0.
    isReversed = true;
    SetEnabled(true);
    return;
  }
  // An inactive object cannot animate: apply the state and answer at once.
  SetBeginStateImmediately();
  if (del) del(*this);
}

void Tweener::SetEndState(float delaySeconds, TweenCallback del) {
  engine::GameObject* go = GetGameObject();
  if (go && go->ActiveInHierarchy()) {
    delay = delaySeconds;
    started = false;
    OnFinished = std::move(del);
    isReversed = false;
    SetEnabled(true);
    return;
  }
  SetEndStateImmediately();
  // Here `del` is called directly and OnFinished keeps its earlier handlers, unlike in the active
  // branch.
  if (del) del(*this);
}

void Tweener::SetBeginStateImmediately() {
  factor = 0.0f;
  Sample(0.0f, true);
}

void Tweener::SetEndStateImmediately() {
  factor = 1.0f;
  Sample(1.0f, true);
}

void Tweener::SetDelay(float seconds) {
  delay = seconds;
  // Makes the next Update work out a new start time, so a tween that is already running holds its
  // current factor for the delay and then goes on.
  started = false;
}

// ---- callbacks -----------------------------------------------------------------------

void Tweener::AddOnFinishedDelegate(TweenCallback del) {
  if (!del) return;
  OnFinished += del;
}

void Tweener::RemoveOnFinishedDelegate(TweenCallback del) {
  if (!del) return;
  OnFinished -= del;
}

void Tweener::SetOnFinishedDelegate(TweenCallback del) { OnFinished = std::move(del); }

void Tweener::AddTimedCallback(std::string key, float time, TweenCallback call) {
  AddTimedCallback(std::move(key), TimedCallback{std::move(call), time});
}

void Tweener::AddTimedCallback(std::string key, TimedCallback timedCallback) {
  if (key.empty() || !timedCallback.callback) return;
  for (const auto& entry : timedCallbacks)
    if (entry.first == key) return;
  timedCallbacks.emplace_back(std::move(key), std::move(timedCallback));
}

void Tweener::RemoveTimedCallback(std::string_view key) {
  if (key.empty()) return;
  for (auto it = timedCallbacks.begin(); it != timedCallbacks.end(); ++it) {
    // Keys are unique because adding refuses duplicates, so the search can stop at the first
    // match.
    if (it->first == key) {
      timedCallbacks.erase(it);
      return;
    }
  }
}

// ---- queries -------------------------------------------------------------------------

bool Tweener::IsBeginStateSet() const { return !Enabled() && factor < TWEEN_FACTOR_EPSILON; }

// Judged by the factor, not by the target's actual value: a disabled tween at 0.9995 counts as
// being at its end.
bool Tweener::IsEndStateSet() const { return !Enabled() && factor > 1.0f - TWEEN_FACTOR_EPSILON; }

std::string Tweener::TargetName() const {
  const engine::GameObject* go = GetGameObject();
  return go ? go->Name() : std::string();
}

engine::Transform* Tweener::CachedTransform() const {
  if (!cachedTransform) cachedTransform = GetTransform();
  return cachedTransform;
}

float Tweener::AmountPerDelta() {
  // The cached values begin at -1, so the first call with an ordinary duration computes the rate.
  // A duration of 2 scaled by 0.5 gives 1 per second; a total of 0 gives 10000, so a 0.016 s frame
  // adds 160 and completes the pass in one step.
  if (duration != cachedDuration || scaleDuration != cachedScaleDuration) {
    cachedDuration = duration;
    cachedScaleDuration = scaleDuration;
    const float total = duration * scaleDuration;
    amountPerDelta = total > 0.0f ? 1.0f / total : 10000.0f;
  }
  return isReversed ? -amountPerDelta : amountPerDelta;
}

// ---- wait timer ----------------------------------------------------------------------

void Tweener::RunWaitTimer(float waitTime, WaitAction todo) {
  WaitAndDoCallback = std::move(todo);
  // Drops handles of timers that have ended, which keeps the list from growing with each call.
  std::erase_if(waitRoutines, [](const engine::RoutineHandle& h) { return !h.Running(); });
  engine::RoutineHandle h = engine::StartCoroutine(this, WaitAndDo(this, waitTime));
  if (h.Running()) waitRoutines.push_back(std::move(h));
}

void Tweener::ResetWaitTimer() {
  WaitAndDoCallback = nullptr;
  for (auto& h : waitRoutines) h.Stop();
  waitRoutines.clear();
}

// ---- engine hooks --------------------------------------------------------------------

void Tweener::Awake() {
  if (shouldSetBeginStateAtStart) SetBeginStateImmediately();
  SetEnabled(false);  // a tween never starts by itself
}

void Tweener::Update() {
  float dt;
  float now;
  if (ignoreTimeScale) {
    dt = engine::Time::UnscaledDeltaTime();
    now = static_cast<float>(engine::Time::UnscaledTime());
  } else {
    dt = engine::Time::DeltaTime();
    now = static_cast<float>(engine::Time::TimeSinceStart());
  }

  if (!started) {
    started = true;
    // The delay counts from the first Update after arming, on the clock chosen above, not from the
    // call that set it. With no delay the tween advances in this same frame.
    startTime = now + delay;
  }
  if (now < startTime) return;  // nothing is sampled during the delay

  const float old = factor;
  factor = old + dt * AmountPerDelta();

  // Against the unwrapped factor, so they fire only while it rises; the size is re-read so
  // an entry added by a callback is visited in this pass.
  for (std::size_t i = 0; i < timedCallbacks.size(); ++i) {
    const TimedCallback& tc = timedCallbacks[i].second;
    if (tc.callback && old < tc.time && tc.time < factor) {
      TweenCallback call = tc.callback;  // the list may change inside
      call(*this);
    }
  }

  if (style == Style::PingPong) {
    if (factor > 1.0f) {
      // Reflects the overshoot and flips the rate: 1.25 becomes 0.75 on the way down, and below,
      // -0.25 becomes 0.25 on the way up.
      factor = 1.0f - (factor - std::floor(factor));
      amountPerDelta = -amountPerDelta;
    }
    if (factor < 0.0f) {
      factor = -factor;
      factor = factor - std::floor(factor);
      amountPerDelta = -amountPerDelta;
    }
  } else if (style == Style::Loop) {
    // Keeps the overshoot so the loop does not lose time: 1.25 goes on at 0.25, and in reverse
    // -0.25 goes on at 0.75.
    if (factor > 1.0f) factor = factor - std::floor(factor);
    if (factor < 0.0f) factor = factor - std::floor(factor);
  }

  if (style == Style::Once && (factor > 1.0f || factor < 0.0f)) {
    // Clamping makes the last sample land on the exact end, 1.03 becoming 1. The test above is
    // strict, so a factor of exactly 1 finishes one step later.
    factor = engine::mathf::Clamp01(factor);
    Sample(factor, true);
    SetEnabled(false);
    // After disabling, so a callback may start the tween again.
    if (OnFinished) OnFinished(*this);
    invokeWhenFinished.Call(0.0f);
  } else {
    Sample(factor, false);
  }
}

// Covers settings only; factor, direction and registered callbacks are runtime state and are not
// visited.
void Tweener::Fields(engine::FieldVisitor& v) {
  v("method", method);
  v("style", style);
  v("animationCurve", animationCurve);
  v("useCurve", useCurve);
  v("ignoreTimeScale", ignoreTimeScale);
  v("duration", duration);
  v("scaleDuration", scaleDuration);
  v("steeperCurves", steeperCurves);
  v("invokeWhenFinished", invokeWhenFinished);
  v("shouldSetBeginStateAtStart", shouldSetBeginStateAtStart);
  v("notUsedForScreenAnimatingCondition", notUsedForScreenAnimatingCondition);
  v("delay", delay);
}

}  // namespace tween
