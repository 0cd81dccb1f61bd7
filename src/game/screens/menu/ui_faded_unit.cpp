/*
 * Runs the slide and the background fade together, forward on show and backward on hide.
 */
#include "game/screens/menu/ui_faded_unit.h"

namespace game {

void UIFadedUnit::ShowFaded(OnHided onHided) {
  shown = true;
  closing = false;
  SetInput(false);
  UITweensUnit<UnitResult>::Show(std::move(onHided));
  // The fade is optional: without a tweenColor the slide runs alone.
  if (auto* fade = tweenColor.Get()) {
    fade->SetDuration(durationShow);
    fade->Play(nullptr, true);
  }
}

void UIFadedUnit::Hide(std::shared_ptr<UnitResult> result) {
  if (!shown || closing) return;
  closing = true;
  shown = false;
  UITweensUnit<UnitResult>::Hide(std::move(result));
  if (auto* fade = tweenColor.Get()) {
    fade->SetDuration(durationHide);
    fade->Play(nullptr, false);
  }
}

// The base fields are visited too, so one description sets both the slide and the fade.
void UIFadedUnit::Fields(engine::FieldVisitor& v) {
  UITweensUnit<UnitResult>::Fields(v);
  v("tweenColor", tweenColor);
}

}  // namespace game
