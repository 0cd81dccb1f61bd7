/*
 * Draws three upgrade rows from the player's current figures and sells the upgrades. Balance and
 * language events lead to Refresh, which rewrites every row; a click goes through Buy, which
 * charges first, then applies the purchase and redraws. No figures are cached here, so Refresh can
 * be called at any time.
 */
#include "game/screens/menu/player_upgrade.h"

#include <string>

#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "foundation/utils/format.h"
#include "game/progress/economy_math.h"
#include "game/progress/player.h"
#include "game/screens/menu/multi_image_button.h"
#include "game/screens/uint_extension.h"

namespace game {
namespace {

// An unassigned text is skipped, so a layout may leave out single labels.
void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
  if (auto* t = text.Get()) t->SetText(std::move(value));
}

// One row: the button and its look follow whether the balance covers the price.
void Row(const engine::Ref<engine::ui::Text>& price, const engine::Ref<engine::ui::Button>& button,
         std::uint32_t cost) {
  SetText(price, UintExtension::ToShortFormat(cost));
  // Compares the full cost, not the shortened text shown, so a price that displays rounded still
  // enables the button at the exact amount.
  SetButtonAvailable(button.Get(), Player::Coins() >= cost);
}

}  // namespace

void PlayerUpgrade::Awake() {
  if (auto* b = buttonSpeed.Get()) b->OnClick().Subscribe(this, &PlayerUpgrade::ButtonSpeed);
  if (auto* b = buttonOfflineReward.Get()) b->OnClick().Subscribe(this, &PlayerUpgrade::ButtonOfflineReward);
  if (auto* b = buttonBonusCoins.Get()) b->OnClick().Subscribe(this, &PlayerUpgrade::ButtonBonusCoins);
  Player::OnChangeCoins().Subscribe(this, &PlayerUpgrade::Refresh);
  foundation::LanguageChoice::OnChanged().Subscribe(this, &PlayerUpgrade::Refresh);
  subscribed = true;
  // The events report only later changes, so the first drawing has to be done by hand.
  Refresh();
}

void PlayerUpgrade::OnDestroy() {
  if (auto* b = buttonSpeed.Get()) b->OnClick().Unsubscribe(this, &PlayerUpgrade::ButtonSpeed);
  if (auto* b = buttonOfflineReward.Get()) b->OnClick().Unsubscribe(this, &PlayerUpgrade::ButtonOfflineReward);
  if (auto* b = buttonBonusCoins.Get()) b->OnClick().Unsubscribe(this, &PlayerUpgrade::ButtonBonusCoins);
  // Guards the two global events, which outlive the panel: they are released only if Awake
  // subscribed, and only once.
  if (!subscribed) return;
  Player::OnChangeCoins().Unsubscribe(this, &PlayerUpgrade::Refresh);
  foundation::LanguageChoice::OnChanged().Unsubscribe(this, &PlayerUpgrade::Refresh);
  subscribed = false;
}

void PlayerUpgrade::Refresh() {
  const auto& lang = foundation::Lang::Instance();
  SetText(descSpeed, foundation::Format("+{0}%", Player::GetTextSpeed()) + lang.getWord("SPEED"));
  Row(priceSpeed, buttonSpeed, Player::SpeedUpgradePrice());

  SetText(descOfflineReward,
          foundation::Format("+{0}%  ", Player::GetTextBonusOfflineReward()) + lang.getWord("REWARD"));
  Row(priceOfflineReward, buttonOfflineReward, Player::OfflineRewardUpgradePrice());

  // The bonus is a fraction, so 0.25 shows as 25. Rounding absorbs float error in the product,
  // which truncation could turn into one percent less.
  std::uint32_t bonusPercent = economy::RoundToUint(Player::GetBonusCoins() * 100.0f);
  SetText(descBonusCoins, foundation::Format("+{0}%  ", bonusPercent) + lang.getWord("COINS"));
  Row(priceBonusCoins, buttonBonusCoins, Player::BonusCoinsUpgradePrice());
}

// Takes functions, not values, so the price is read at the moment of the click. `price` and
// `purchase` must belong to the same upgrade, or the player pays for one and gets another.
void PlayerUpgrade::Buy(std::uint32_t (*price)(), void (*purchase)()) {
  // Payment comes before the purchase, because the purchase raises the level; a failed payment
  // leaves without vibration or change.
  if (!Player::TryRemoveCoins(price())) return;
  platform::GkVibrationManager::PlayVibration(buttonClickVibrationType);
  purchase();
  // A redraw set off by the payment still sees the old level, so the rows are drawn again once the
  // purchase is applied.
  Refresh();
}

void PlayerUpgrade::ButtonSpeed() { Buy(&Player::SpeedUpgradePrice, &Player::BuySpeedUpgrade); }
void PlayerUpgrade::ButtonOfflineReward() { Buy(&Player::OfflineRewardUpgradePrice, &Player::BuyOfflineRewardUpgrade); }
void PlayerUpgrade::ButtonBonusCoins() { Buy(&Player::BonusCoinsUpgradePrice, &Player::BuyBonusCoinsUpgrade); }

void PlayerUpgrade::Fields(engine::FieldVisitor& v) {
  v("descSpeed", descSpeed);
  v("buttonSpeed", buttonSpeed);
  v("priceSpeed", priceSpeed);
  v("descOfflineReward", descOfflineReward);
  v("buttonOfflineReward", buttonOfflineReward);
  v("priceOfflineReward", priceOfflineReward);
  v("descBonusCoins", descBonusCoins);
  v("buttonBonusCoins", buttonBonusCoins);
  v("priceBonusCoins", priceBonusCoins);
  v("buttonClickVibrationType", buttonClickVibrationType);
}

}  // namespace game
