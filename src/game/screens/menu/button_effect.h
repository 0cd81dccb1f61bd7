// Feedback on every click of the button on the same object: a particle burst (optional)
// and a vibration.
//   {"type": "ButtonEffect", "onClickVibration": "Selection"}
// The button is found on first use and kept. Does not do: sounds (ButtonSound).
#pragma once

#include "engine/core/fields.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "platform/vibration.h"

namespace game {

class ButtonEffect final : public engine::Behaviour {
  PINATA_TYPE(ButtonEffect)
 public:
  // Plays the burst (with its children) when set, then the vibration.
  void PlayEffect();

  [[nodiscard]] engine::ui::Button* Button();

  void Awake() override;
  void OnDestroy() override;
  // "onClickEffect" (ParticleSystem, may be null), "onClickVibration".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::ParticleSystem> onClickEffect;
  platform::VibrationType onClickVibration = platform::VibrationType::None;
  engine::Ref<engine::ui::Button> button;
};

}  // namespace game
