// The pause card: losing the window's focus (or minimising it) or pressing Escape pauses
// the game and shows a small card with a resume button over everything, the ad cards
// included; focus coming back, a tap anywhere, the button or Escape again resumes.
//   {"name": "Pause", "components": [{"type": "UIPause"}]}   // once in the game scene
// Paused means: scaled time stops (rounds, coins, tweens on scaled time), the sound output
// pauses, and Application::IsPaused is set so that real-time stand-ins (the ad card's
// countdown) hold still. Resuming restores the time scale it found and the sound setting.
// The card builds itself in code on its own root canvas, so it follows the play area and
// the language like every screen. Does not do: pausing while the window keeps its focus
// for anything else (a popup's own pause), saving (the focus events do that elsewhere).
#pragma once

#include <cstdint>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace game {

class UIPause final : public engine::Behaviour {
  PINATA_TYPE(UIPause)
 public:
  // Above the ad stand-in's cards (30000).
  static constexpr int SORTING_ORDER = 31000;

  void Pause();
  void Resume();
  [[nodiscard]] bool Paused() const { return paused; }
  [[nodiscard]] engine::ui::Button* ResumeButton() const { return resumeButton.Get(); }
  [[nodiscard]] engine::GameObject* Card() const { return card.Get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();

  bool paused = false;
  float savedTimeScale = 1.0f;
  std::uint64_t focusToken = 0;
  engine::Ref<engine::GameObject> card;  // the card's root canvas object
  engine::Ref<engine::ui::Button> resumeButton;
};

}  // namespace game
