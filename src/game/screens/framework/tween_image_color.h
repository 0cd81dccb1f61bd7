// Fades a UI image between two colours on a frame-stepped routine: the background fade of
// popups and the player menu.
//   tweenColor->SetDuration(durationHide);  tweenColor->Play(nullptr, /*forward=*/false);
// Unlike the slide, a step advances time before it blends, so the colour set inside Play
// is already one frame's delta into the run; the blend is linear per channel and clamped.
// At the end the colour is exactly `end` (forward) or `begin` (backward) and the callback
// runs. Playing again stops the run in progress without its callback.
// Does not do: curves, or fading anything but a ui::Image.
#pragma once

#include "engine/core/fields.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "game/screens/framework/tween_anchor_position.h"

namespace game {

class TweenImageColor final : public engine::Behaviour {
  PINATA_TYPE(TweenImageColor)
 public:
  void Play(OnFinish onFinish, bool forward);

  [[nodiscard]] engine::Color Begin() const { return begin; }
  void SetBegin(engine::Color c) { begin = c; }
  [[nodiscard]] engine::Color End() const { return end; }
  void SetEnd(engine::Color c) { end = c; }
  [[nodiscard]] float Duration() const { return duration; }
  void SetDuration(float seconds) { duration = seconds; }
  [[nodiscard]] bool IgnoreTimeScale() const { return ignoreTimeScale; }
  void SetIgnoreTimeScale(bool on) { ignoreTimeScale = on; }
  [[nodiscard]] bool IsPlaying() const { return move.Running(); }

  [[nodiscard]] static const OnFinish& EmptyOnFinish();

  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Routine Fade(OnFinish onFinish, bool forward);

  engine::Color begin = engine::Color::White();
  engine::Color end = engine::Color::Black();
  float duration = 1.0f;
  bool ignoreTimeScale = false;
  engine::Ref<engine::ui::Image> image;
  engine::RoutineHandle move;
};

}  // namespace game
