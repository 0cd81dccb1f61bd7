// The tween base: animates one property of its object from a begin to an end value over a
// duration, with easing, an optional response curve, a play style, a start delay, a choice
// of clock and callbacks at the end and at factor positions. Subclasses map the eased
// factor onto their property in TweenUpdateRuntime.
//   auto* t = tween::Tweener::InitGO<TweenScale>(coin, 0.3f);
//   t->ResetTween();  t->Play(true);  t->AddOnFinishedDelegate([](tween::ITweener&) { ... });
// A tween runs exactly while the component is enabled: it disables itself when created and
// when a one-shot run ends; disabling pauses it. Play resumes from the current factor.
// Does not do: authoring previews; a sequence of several tweens (chain them in callbacks).
//
// Sections: enums - Tweener (fields, playing, callbacks, queries, creation, wait timer,
// engine hooks) - InitGO.
#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "tween/ignore_time_scale.h"
#include "tween/interfaces.h"
#include "tween/invoke_data.h"
#include "tween/tween_callback.h"

namespace tween {

// Easing applied to the factor before the response curve.
enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };
enum class Style { Once = 0, Loop = 1, PingPong = 2 };

class Tweener : public IgnoreTimeScale, public ITweener {
 public:
  static constexpr float TWEEN_FACTOR_EPSILON = 0.001f;

  // ---- designer fields ---------------------------------------------------------------
  Method method = Method::Linear;
  Style style = Style::Once;
  // Applied after easing when `useCurve`; a curve without keys counts as none.
  engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear01();
  bool useCurve = false;
  bool ignoreTimeScale = true;  // step on the unscaled clock
  float duration = 1.0f;        // seconds for one pass from 0 to 1
  float scaleDuration = 1.0f;   // multiplier of `duration`
  bool steeperCurves = true;    // squared forms of the easings
  InvokeData invokeWhenFinished;
  bool shouldSetBeginStateAtStart = false;

  // End-of-run callback, run after the component disabled itself.
  TweenCallback OnFinished;
  // Action of the wait timer (RunWaitTimer).
  WaitAction WaitAndDoCallback;

  // ---- playing -----------------------------------------------------------------------
  // Sets the direction and enables; factor, delay state and callbacks stay as they are.
  void Play(bool forward);
  // Toggles the direction; does not enable.
  void Reverse();
  // Factor to the start of the current direction (1 when reversed, else 0), sampled now.
  void ResetTween() { ResetTween(false); }
  void ResetTween(bool isFinished);
  // Applies factor `value` (clamped to 0..1, then eased and curved) to the target now.
  void Sample(float value, bool isFinished);

  // Run to the begin (end) state. The one- and no-argument forms go through the
  // two-argument slot, so an override of it changes them all.
  virtual void SetBeginState() { SetBeginState(0.0f); }
  virtual void SetBeginState(float delaySeconds) { SetBeginState(delaySeconds, nullptr); }
  void SetBeginState(float delaySeconds, TweenCallback del) override;
  void SetEndState(float delaySeconds, TweenCallback del) override;
  void SetBeginStateDefault() { SetBeginState(); }
  void SetEndStateDefault() { SetEndState(0.0f, nullptr); }
  void SetBeginStateImmediately() override;
  void SetEndStateImmediately() override;

  // Start delay (seconds of the tween's clock), armed for the next run.
  void SetDelay(float seconds);
  void ResetScaleDuration() { scaleDuration = 1.0f; }
  void SwitchOnCurve() { useCurve = true; }
  void SwitchOffCurve() { useCurve = false; }

  // ---- callbacks ---------------------------------------------------------------------
  void AddOnFinishedDelegate(TweenCallback del) override;
  void RemoveOnFinishedDelegate(TweenCallback del) override;
  void SetOnFinishedDelegate(TweenCallback del) override;
  // Fires when the factor passes `time` rising (strictly between two frames' factors).
  // Ignored for an empty key or no callback; the first registration of a key wins.
  void AddTimedCallback(std::string key, float time, TweenCallback call);
  void AddTimedCallback(std::string key, TimedCallback timedCallback);
  void RemoveTimedCallback(std::string_view key);
  void ClearAllTimedCallbacks() { timedCallbacks.clear(); }
  [[nodiscard]] const std::vector<std::pair<std::string, TimedCallback>>& TimedCallbacks() const {
    return timedCallbacks;
  }

  // ---- queries -----------------------------------------------------------------------
  [[nodiscard]] bool IsRun() const override { return Enabled(); }
  [[nodiscard]] bool IsBeginStateSet() const override;
  [[nodiscard]] bool IsEndStateSet() const override;
  [[nodiscard]] std::string TargetName() const override;
  [[nodiscard]] float Factor() const { return factor; }
  void SetFactor(float value) { factor = value; }
  [[nodiscard]] bool IsReversed() const { return isReversed; }
  void SetIsReversed(bool value) { isReversed = value; }  // does not enable
  [[nodiscard]] bool NotUsedForScreenAnimatingCondition() const { return notUsedForScreenAnimatingCondition; }
  void SetNotUsedForScreenAnimatingCondition(bool value) { notUsedForScreenAnimatingCondition = value; }
  [[nodiscard]] engine::Transform* CachedTransform() const;
  // Factor change per second, negative while reversed (and on a ping-pong's way back);
  // the division is redone only when `duration` or `scaleDuration` changed.
  [[nodiscard]] float AmountPerDelta();

  // ---- creating from code --------------------------------------------------------------
  // The tween of type T on `object`, added when there is none, with factor 0. Nothing else
  // is reset: a reused tween keeps its style, easing, delay state and callbacks.
  template <class T>
  static T* InitGO(engine::GameObject* object);
  template <class T>
  static T* InitGO(engine::GameObject* object, float durationSeconds);

  // ---- wait timer --------------------------------------------------------------------
  // Stores `todo` and starts a routine that calls the stored action once `waitTime`
  // seconds of scaled time have passed (checked once per frame, from the next frame on).
  // Every running timer calls the action stored last.
  void RunWaitTimer(float waitTime, WaitAction todo);
  // Clears the action and stops every timer of this tween.
  void ResetWaitTimer();

  // ---- engine hooks --------------------------------------------------------------------
  // Creation: optional jump to the begin state, then disable. Subclasses fetch their
  // target first, then call this.
  void Awake() override;
  // The per-frame step: clock, start delay, advance, timed callbacks, wrap, finish.
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  // Writes the property for the eased factor `factor` (may lie outside 0..1 when a
  // response curve overshoots).
  virtual void TweenUpdateRuntime(float factor, bool isFinished) = 0;

 private:
  [[nodiscard]] float Ease(float value) const;

  bool notUsedForScreenAnimatingCondition = false;
  float cachedDuration = -1.0f;
  float cachedScaleDuration = -1.0f;
  float amountPerDelta = 1.0f;
  float factor = 0.0f;
  std::vector<std::pair<std::string, TimedCallback>> timedCallbacks;
  mutable engine::Transform* cachedTransform = nullptr;
  bool started = false;
  float startTime = 0.0f;
  float delay = 0.0f;
  bool isReversed = false;
  std::vector<engine::RoutineHandle> waitRoutines;
};

template <class T>
T* Tweener::InitGO(engine::GameObject* object) {
  static_assert(std::is_base_of_v<Tweener, T>, "InitGO: T must be a tween");
  assert(object && "Tweener::InitGO: no object given");
  T* t = object->GetComponent<T>();
  if (!t) t = object->AddComponent<T>();
  t->factor = 0.0f;
  return t;
}

template <class T>
T* Tweener::InitGO(engine::GameObject* object, float durationSeconds) {
  T* t = InitGO<T>(object);
  t->duration = durationSeconds;
  return t;
}

}  // namespace tween

template <>
struct engine::EnumNames<tween::Method> {
  static std::vector<std::pair<tween::Method, const char*>> Get() {
    return {{tween::Method::Linear, "Linear"},
            {tween::Method::EaseIn, "EaseIn"},
            {tween::Method::EaseOut, "EaseOut"},
            {tween::Method::EaseInOut, "EaseInOut"}};
  }
};

template <>
struct engine::EnumNames<tween::Style> {
  static std::vector<std::pair<tween::Style, const char*>> Get() {
    return {{tween::Style::Once, "Once"}, {tween::Style::Loop, "Loop"}, {tween::Style::PingPong, "PingPong"}};
  }
};
