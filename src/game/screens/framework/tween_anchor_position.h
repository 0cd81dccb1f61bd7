// Slides a UI rectangle between two offsets from its home position (its anchored position
// when the component was created), along a curve, on a frame-stepped routine.
//   slide->SetDuration(0.3f);  slide->Play([this] { Showed(); }, /*forward=*/true);
// A run takes its first step inside Play (the rectangle jumps to the start at once); the
// curve is read before time advances, so the last frame before the end shows a blend below
// the curve's end value, then the rectangle snaps to the end and the callback runs. A
// duration of 0 or less ends inside Play. Playing again stops the run in progress without
// its callback. The curve is not clamped: overshooting curves overshoot the path.
// Does not do: the general tween engine's easing, delays or loops (see src/tween).
#pragma once

#include <functional>

#include "engine/core/curve.h"
#include "engine/core/fields.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"

namespace game {

// The finish callback of the screen slides and fades: no arguments, no result.
using OnFinish = std::function<void()>;

class TweenAnchorPosition final : public engine::Behaviour {
  PINATA_TYPE(TweenAnchorPosition)
 public:
  // `onFinish` may be empty; a backward run goes from `end` to `begin`.
  void Play(OnFinish onFinish, bool forward);

  [[nodiscard]] float Duration() const { return duration; }
  void SetDuration(float seconds) { duration = seconds; }
  [[nodiscard]] engine::Vector2 Begin() const { return begin; }
  void SetBegin(engine::Vector2 v) { begin = v; }
  [[nodiscard]] engine::Vector2 End() const { return end; }
  void SetEnd(engine::Vector2 v) { end = v; }
  [[nodiscard]] const engine::AnimationCurve& Curve() const { return curve; }
  void SetCurve(engine::AnimationCurve c) { curve = std::move(c); }
  [[nodiscard]] bool IgnoreTimeScale() const { return ignoreTimeScale; }
  void SetIgnoreTimeScale(bool on) { ignoreTimeScale = on; }
  // The home position captured at creation.
  [[nodiscard]] engine::Vector2 HomePosition() const { return anchoredPosition; }
  [[nodiscard]] bool IsPlaying() const { return move.Running(); }

  // The one empty callback every omitted finish callback becomes.
  [[nodiscard]] static const OnFinish& EmptyOnFinish();

  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Routine Move(OnFinish onFinish, bool forward);

  engine::Vector2 begin{};
  engine::Vector2 end{};
  engine::AnimationCurve curve = engine::AnimationCurve::Linear01();
  float duration = 0.0f;
  bool showGizmos = false;  // editor aid only
  bool ignoreTimeScale = false;
  engine::Ref<engine::ui::RectTransform> rectTransform;
  engine::Vector2 anchoredPosition{};
  engine::RoutineHandle move;
};

}  // namespace game
