// A tweened menu screen over a background that fades forward while it slides in and back
// while it slides out; each show closes at most once.
//   class UISettings final : public UIFadedUnit { ... };   ShowFaded(nullptr);
// Showing switches input off until the slide-in ends (even if an earlier one ended during
// a hide) and fades over durationShow; hiding fades back over durationHide. A hide when
// not shown or already closing is ignored.
// Does not do: anything screen-specific (texts, buttons, what a show or close means).
#pragma once

#include <memory>

#include "game/screens/framework/tween_image_color.h"
#include "game/screens/framework/unit.h"

namespace game {

class UIFadedUnit : public UITweensUnit<UnitResult> {
 public:
  // Ignored when not shown or already closing.
  void Hide(std::shared_ptr<UnitResult> result) override;

  [[nodiscard]] bool Shown() const { return shown; }
  [[nodiscard]] bool Closing() const { return closing; }
  [[nodiscard]] TweenImageColor* TweenColor() const { return tweenColor.Get(); }

  // "tweenColor", and the tweened unit's "durationShow", "durationHide", "tweens".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  // Marks the unit shown, slides it in with `onHided` kept for the hide, and fades forward.
  void ShowFaded(OnHided onHided);

 private:
  engine::Ref<TweenImageColor> tweenColor;
  bool shown = false;
  bool closing = false;
};

}  // namespace game
