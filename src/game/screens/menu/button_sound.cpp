/*
 * Subscribes PlaySound to the click of the neighbouring button for the component's lifetime; with
 * no button, nothing is subscribed.
 */
#include "game/screens/menu/button_sound.h"

#include "engine/audio/audio.h"

namespace game {

engine::ui::Button* ButtonSound::Button() {
  if (!button) button = GetComponent<engine::ui::Button>();
  return button.Get();
}

void ButtonSound::Awake() {
  if (auto* b = Button()) b->OnClick().Subscribe(this, &ButtonSound::PlaySound);
}

void ButtonSound::OnDestroy() {
  // Uses the reference found earlier, not Button(), so destruction does no lookup and a button
  // already gone is skipped.
  if (auto* b = button.Get()) b->OnClick().Unsubscribe(this, &ButtonSound::PlaySound);
}

void ButtonSound::PlaySound() {
  if (audioClip) engine::Audio::PlayClipAtPoint(audioClip, engine::Vector3{0, 0, 0}, 1.0f);
}

void ButtonSound::Fields(engine::FieldVisitor& v) { v("audioClip", audioClip); }

}  // namespace game
