/*
 * Play replaces the current run with a new Fade, which reads duration, colours and clock afresh on
 * each step, so a setter called mid-run affects the next step.
 */
#include "game/screens/framework/tween_image_color.h"

#include "engine/core/time.h"

namespace game {

const OnFinish& TweenImageColor::EmptyOnFinish() {
  static const OnFinish empty = [] {};
  return empty;
}

void TweenImageColor::Awake() { image = GetComponent<engine::ui::Image>(); }

void TweenImageColor::Play(OnFinish onFinish, bool forward) {
  move.Stop();
  auto run = engine::StartCoroutine(this, Fade(onFinish ? std::move(onFinish) : EmptyOnFinish(), forward));
  // A run that ended inside Play may have started another from its callback: keep that one.
  if (run.Running()) move = run;
}

engine::Routine TweenImageColor::Fade(OnFinish onFinish, bool forward) {
  float t = 0.0f;
  // A duration of 0 or less skips the loop: the final colour and the callback then happen inside
  // Play.
  while (t < duration) {
    t += ignoreTimeScale ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    float p = t / duration;
    // With duration 0.4 and t at 0.1, p is 0.25 forward and 0.75 backward.
    if (!forward) p = 1.0f - p;
    if (auto* img = image.Get()) img->SetColor(engine::Color::Lerp(begin, end, engine::mathf::Clamp01(p)));
    co_await engine::NextFrame();
  }
  if (auto* img = image.Get()) img->SetColor(forward ? end : begin);
  // Cleared before the callback, so IsPlaying is already false there and a Play from it does not
  // stop this routine while it still runs.
  move = {};
  onFinish();
}

void TweenImageColor::Fields(engine::FieldVisitor& v) {
  v("begin", begin);
  v("end", end);
  v("duration", duration);
  v("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace game
