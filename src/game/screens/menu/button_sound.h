// A click sound for the button on the same object, played once at the world origin at
// full volume (the global sound switch pauses it with everything else).
//   {"type": "ButtonSound", "audioClip": "sounds/ui_click.json"}
// No clip, no sound. The button is found on first use and kept.
// Does not do: vibration or particles (ButtonEffect).
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/fields.h"
#include "engine/ui/button.h"

namespace game {

class ButtonSound final : public engine::Behaviour {
  PINATA_TYPE(ButtonSound)
 public:
  void PlaySound();

  [[nodiscard]] engine::ui::Button* Button();
  void SetAudioClip(std::shared_ptr<engine::AudioClip> clip) { audioClip = std::move(clip); }

  void Awake() override;
  void OnDestroy() override;
  // "audioClip" (sound asset path, may be null).
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::shared_ptr<engine::AudioClip> audioClip;
  engine::Ref<engine::ui::Button> button;
};

}  // namespace game
