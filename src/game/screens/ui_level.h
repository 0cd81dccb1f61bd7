// The round's heads-up display: the pinata's damage bar, the shells left and the coins
// collected so far. A tweened screen unit that slides in when a round starts.
//   uiLevel->MaxHealthPinata(1200);  uiLevel->HealthPinata(900);   // bar a quarter full
//   uiLevel->Ammo(15);  uiLevel->Coins(1234);                        // "15", "1.23K"
// The bar shows damage done, not health left: empty at full health, full at the break.
// Each show names the level ("LEVEL 3") and shows the tap hint until the first shot (the
// shown ammunition going down); the coin counter pulses when coins arrive.
// When created it moves its content panel's upper anchor below the notch (SafeOffset).
// Does not do: reading the pinata or the shooter itself (they push their values here).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/framework/unit.h"

namespace game {

class UILevel final : public UITweensUnit<UnitResult> {
  PINATA_TYPE(UILevel)
 public:
  static constexpr float PULSE_SECONDS = 0.25f;
  static constexpr float PULSE_SCALE = 1.2f;

  // The tweened unit's creation hook, then the notch correction of `body`.
  void Awake() override;
  void OnDestroy() override;
  // A round starts: the level's number and the tap hint, then the tweened show.
  void Show(OnHided onHided) override;
  // The coin counter's pulse (scaled time, so it holds while paused).
  void Update() override;

  // Coins collected this round, in the short format.
  void Coins(std::uint32_t value);
  // Shots left, in plain decimal digits.
  void Ammo(std::uint32_t value);
  void MaxHealthPinata(float value);
  // Fill of the bar := 1 - value / full health (full when the full health is 0).
  void HealthPinata(float value);
  // Upper anchor of `body` below a banner, or back below the notch only.
  void SetBannerOffset();
  void SetOffset();

  [[nodiscard]] engine::Vector2 SaveTopOffset() const { return saveTopOffset; }
  [[nodiscard]] engine::Vector2 SaveTopWithBannerOffset() const { return saveTopWithBannerOffset; }
  [[nodiscard]] float MaxHealth() const { return maxHealthPinata; }
  [[nodiscard]] engine::ui::RectTransform* Body() const { return body.Get(); }
  [[nodiscard]] engine::ui::Image* ImageHealth() const { return imageHealth.Get(); }
  [[nodiscard]] engine::ui::Text* TextAmmo() const { return textAmmo.Get(); }
  [[nodiscard]] engine::ui::Text* TextCoins() const { return textCoins.Get(); }
  [[nodiscard]] engine::ui::Text* TextLevel() const { return textLevel.Get(); }
  [[nodiscard]] engine::ui::Text* TapHint() const { return tapHint.Get(); }
  [[nodiscard]] engine::ui::RectTransform* CoinsPill() const { return coinsPill.Get(); }

  // "body" (RectTransform), "imageHealth" (Image, filled), "textAmmo", "textCoins",
  // "textLevel", "tapHint" (Text), "coinsPill" (RectTransform, pulsed), and the tweened
  // unit's "durationShow", "durationHide", "tweens".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::ui::RectTransform> body;
  engine::Ref<engine::ui::Image> imageHealth;
  engine::Ref<engine::ui::Text> textAmmo;
  engine::Ref<engine::ui::Text> textCoins;
  engine::Ref<engine::ui::Text> textLevel;
  engine::Ref<engine::ui::Text> tapHint;
  engine::Ref<engine::ui::RectTransform> coinsPill;
  void RefreshLevel();
  std::optional<std::uint32_t> shownAmmo;  // none since the show
  std::uint32_t shownCoins = 0;
  float pulseLeft = 0.0f;  // seconds
  bool subscribed = false;
  float maxHealthPinata = 0.0f;
  engine::Vector2 saveTopOffset{};
  engine::Vector2 saveTopWithBannerOffset{};
};

}  // namespace game
