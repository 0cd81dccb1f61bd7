/*
 * Awake ties PlayEffect to the button's click and OnDestroy unties it; without a button beside it
 * the component stays idle, though PlayEffect can still be called directly.
 */
#include "game/screens/menu/button_effect.h"

namespace game {

engine::ui::Button* ButtonEffect::Button() {
  if (!button) button = GetComponent<engine::ui::Button>();
  return button.Get();
}

void ButtonEffect::Awake() {
  if (auto* b = Button()) b->OnClick().Subscribe(this, &ButtonEffect::PlayEffect);
}

void ButtonEffect::OnDestroy() {
  // Reads the kept reference instead of calling Button(), so teardown never starts a new component
  // lookup.
  if (auto* b = button.Get()) b->OnClick().Unsubscribe(this, &ButtonEffect::PlayEffect);
}

void ButtonEffect::PlayEffect() {
  if (auto* effect = onClickEffect.Get()) effect->Play(true);
  platform::GkVibrationManager::PlayVibration(onClickVibration);
}

void ButtonEffect::Fields(engine::FieldVisitor& v) {
  v("onClickEffect", onClickEffect);
  v("onClickVibration", onClickVibration);
}

}  // namespace game
