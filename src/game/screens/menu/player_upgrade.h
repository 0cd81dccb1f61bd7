// The player upgrades panel: one row each for walking speed, offline earnings and bonus
// coins, with what the upgrade gives now, a buy button and its price.
//   upgrades->ButtonSpeed();   // pays SpeedUpgradePrice once, then raises the speed level
// Rows read every figure and price from Player and redraw on every balance change (also
// while the panel is hidden) and when the language changes. A row's button is pressable,
// and shows its enabled sprites, exactly when the balance covers its price. A purchase
// reads the price anew and does nothing when the player cannot pay.
// Does not do: prices or formulas of its own (Player owns them).
#pragma once

#include <cstdint>

#include "engine/core/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "platform/vibration.h"

namespace game {

class PlayerUpgrade final : public engine::Behaviour {
  PINATA_TYPE(PlayerUpgrade)
 public:
  void Refresh();
  void ButtonSpeed();
  void ButtonOfflineReward();
  void ButtonBonusCoins();

  [[nodiscard]] engine::ui::Text* DescSpeed() const { return descSpeed.Get(); }
  [[nodiscard]] engine::ui::Text* DescOfflineReward() const { return descOfflineReward.Get(); }
  [[nodiscard]] engine::ui::Text* DescBonusCoins() const { return descBonusCoins.Get(); }
  [[nodiscard]] engine::ui::Text* PriceSpeed() const { return priceSpeed.Get(); }
  [[nodiscard]] engine::ui::Text* PriceOfflineReward() const { return priceOfflineReward.Get(); }
  [[nodiscard]] engine::ui::Text* PriceBonusCoins() const { return priceBonusCoins.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonSpeedRef() const { return buttonSpeed.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonOfflineRewardRef() const { return buttonOfflineReward.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonBonusCoinsRef() const { return buttonBonusCoins.Get(); }

  void Awake() override;
  void OnDestroy() override;
  // "descSpeed", "buttonSpeed", "priceSpeed", the same for "OfflineReward" and
  // "BonusCoins", and "buttonClickVibrationType".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Buy(std::uint32_t (*price)(), void (*purchase)());

  engine::Ref<engine::ui::Text> descSpeed;
  engine::Ref<engine::ui::Button> buttonSpeed;
  engine::Ref<engine::ui::Text> priceSpeed;
  engine::Ref<engine::ui::Text> descOfflineReward;
  engine::Ref<engine::ui::Button> buttonOfflineReward;
  engine::Ref<engine::ui::Text> priceOfflineReward;
  engine::Ref<engine::ui::Text> descBonusCoins;
  engine::Ref<engine::ui::Button> buttonBonusCoins;
  engine::Ref<engine::ui::Text> priceBonusCoins;
  platform::VibrationType buttonClickVibrationType = platform::VibrationType::None;
  bool subscribed = false;
};

}  // namespace game
