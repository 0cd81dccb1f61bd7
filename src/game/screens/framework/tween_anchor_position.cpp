/*
 * Slides a rectangle between two offsets from the position it had at Awake. Play stops the current
 * slide and starts the Move coroutine, which places the rectangle every frame, lands on the target
 * and then calls the callback.
 */
#include "game/screens/framework/tween_anchor_position.h"

#include "engine/core/time.h"

namespace game {

const OnFinish& TweenAnchorPosition::EmptyOnFinish() {
  static const OnFinish empty = [] {};
  return empty;
}

void TweenAnchorPosition::Awake() {
  rectTransform = GetComponent<engine::ui::RectTransform>();
  if (auto* rt = rectTransform.Get()) anchoredPosition = rt->AnchoredPosition();
}

void TweenAnchorPosition::Play(OnFinish onFinish, bool forward) {
  move.Stop();  // the old run's callback is dropped with it
  auto run = engine::StartCoroutine(this, Move(onFinish ? std::move(onFinish) : EmptyOnFinish(), forward));
  // A run that ended inside Play may have started another from its callback: keep that one.
  if (run.Running()) move = run;
}

engine::Routine TweenAnchorPosition::Move(OnFinish onFinish, bool forward) {
  // Offsets are added to the stored rest position, not the current one, so repeated plays do not
  // drift.
  engine::Vector2 from = anchoredPosition + (forward ? begin : end);
  engine::Vector2 to = anchoredPosition + (forward ? end : begin);
  float t = 0.0f;
  while (t < duration) {
    if (auto* rt = rectTransform.Get()) rt->SetAnchoredPosition(from + (to - from) * curve.Evaluate(t / duration));
    t += ignoreTimeScale ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  // The last frame step usually overshoots the duration, so the target is set outright; a duration
  // of 0 comes straight here.
  if (auto* rt = rectTransform.Get()) rt->SetAnchoredPosition(to);
  // Cleared before the callback, which may call Play and store a new run here.
  move = {};
  onFinish();
}

void TweenAnchorPosition::Fields(engine::FieldVisitor& v) {
  v("begin", begin);
  v("end", end);
  v("curve", curve);
  v("duration", duration);
  v("showGizmos", showGizmos);
  v("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace game
