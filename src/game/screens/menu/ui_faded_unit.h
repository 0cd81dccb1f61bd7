// A tweened menu screen over a background that fades forward while it slides in and back
// while it slides out; each show closes at most once.
//   class UISettings final : public UIFadedUnit { ... };   ShowFaded(nullptr);
//   class UIRateUs final : public UIFadedUnitOf<RateUsResult> { ... };   // a richer result
// Showing switches input off until the slide-in ends (even if an earlier one ended during
// a hide) and fades over durationShow; hiding fades back over durationHide. A hide when
// not shown or already closing is ignored. A show while the unit slides out waits for the
// slide to end (its callback runs, the unit goes inactive), then shows it again, so a
// hidden unit can always be shown again.
// Does not do: anything screen-specific (texts, buttons, what a show or close means).
#pragma once

#include <memory>

#include "game/screens/framework/tween_image_color.h"
#include "game/screens/framework/unit.h"

namespace game {

template <class T>
class UIFadedUnitOf : public UITweensUnit<T> {
 public:
  // Ignored when not shown or already closing.
  void Hide(std::shared_ptr<T> result) override {
    if (!shown || closing) return;
    closing = true;
    shown = false;
    UITweensUnit<T>::Hide(std::move(result));
    if (auto* fade = tweenColor.Get()) {
      fade->SetDuration(this->durationHide);
      fade->Play(nullptr, false);
    }
  }
  // The end of the slide out: the callback, inactive, then a show asked for meanwhile.
  void Hided(std::shared_ptr<T> result) override {
    UITweensUnit<T>::Hided(std::move(result));
    closing = false;
    if (!reshow || !this->IsAlive()) return;
    reshow = false;
    ShowFaded(std::move(reshowCallback));
  }

  [[nodiscard]] bool Shown() const { return shown; }
  [[nodiscard]] bool Closing() const { return closing; }
  [[nodiscard]] TweenImageColor* TweenColor() const { return tweenColor.Get(); }

  // "tweenColor", and the tweened unit's "durationShow", "durationHide", "tweens".
  void Fields(engine::FieldVisitor& v) override {
    UITweensUnit<T>::Fields(v);
    v("tweenColor", tweenColor);
  }

 protected:
  // Marks the unit shown, slides it in with `onHided` kept for the hide, and fades forward.
  void ShowFaded(typename Unit<T>::OnHided onHided) {
    if (closing) {
      // Showing now would leave the slide out running: its end would deactivate a unit
      // that reads as shown, and no later show would bring it back.
      reshow = true;
      reshowCallback = std::move(onHided);
      return;
    }
    shown = true;
    closing = false;
    this->SetInput(false);
    UITweensUnit<T>::Show(std::move(onHided));
    if (auto* fade = tweenColor.Get()) {
      fade->SetDuration(this->durationShow);
      fade->Play(nullptr, true);
    }
  }

 private:
  engine::Ref<TweenImageColor> tweenColor;
  bool shown = false;
  bool closing = false;
  bool reshow = false;  // shown again while sliding out
  typename Unit<T>::OnHided reshowCallback;
};

using UIFadedUnit = UIFadedUnitOf<UnitResult>;

}  // namespace game
