/*
 * Draws one weapon's shop row and carries out its purchases. Init takes the weapon's config and
 * magazine size, then Refresh rebuilds the row from Player's progress and balance. The buy and
 * upgrade handlers check ownership, take the coins, grant the item and redraw, in that order. Coin
 * and weapon events can arrive from Awake on, so the methods they call return until Init has set
 * hasConfig.
 */
#include "game/screens/menu/view_gun.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "game/progress/player.h"
#include "game/screens/menu/multi_image_button.h"
#include "game/screens/uint_extension.h"

namespace game {
namespace {

void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
  if (auto* t = text.Get()) t->SetText(std::move(value));
}

void SetShown(const engine::Ref<engine::ui::RectTransform>& frame, bool shown) {
  if (auto* f = frame.Get()) f->GetGameObject()->SetActive(shown);
}

}  // namespace

// Searches depth first, an object's own components before its children. The component writes its
// declared fields into a JSON object, from which the size is picked by name, so the class itself
// need not be known here.
std::uint32_t ReadMagazineSize(const engine::GameObject& weaponTemplate) {
  for (const auto& c : weaponTemplate.Components()) {
    if (c->TypeName() != "Weapon") continue;
    engine::Json fields = engine::Json::object();
    engine::FieldVisitor v(engine::FieldVisitor::Mode::Inspect, fields, nullptr, "weapon template");
    c->Fields(v);
    auto it = fields.find("sizeMagazine");
    if (it != fields.end() && it->is_number_unsigned()) return it->get<std::uint32_t>();
    // A Weapon without an unsigned size ends the search of this object and its children. The
    // caller's loop takes 0 as not found and goes on to the next sibling.
    return 0;
  }
  for (const auto& child : weaponTemplate.Children())
    if (std::uint32_t size = ReadMagazineSize(*child)) return size;
  return 0;
}

void ViewGun::Awake() {
  SetCaptions();
  if (auto* b = buyButton.Get()) b->OnClick().Subscribe(this, &ViewGun::OnClickBuy);
  if (auto* b = upgradeAmmoButton.Get()) b->OnClick().Subscribe(this, &ViewGun::OnUpgradeAmmo);
  if (auto* b = upgradeDamageButton.Get()) b->OnClick().Subscribe(this, &ViewGun::OnUpgradeDamage);
  if (auto* b = gunButton.Get()) b->OnClick().Subscribe(this, &ViewGun::OnSelect);
  Player::OnChangeCoins().Subscribe(this, &ViewGun::Refresh);
  Player::OnChangeWeapon().Subscribe(this, &ViewGun::OnChangeWeapon);
  foundation::LanguageChoice::OnChanged().Subscribe(this, &ViewGun::SetCaptions);
  subscribed = true;
}

void ViewGun::OnDestroy() {
  if (auto* b = buyButton.Get()) b->OnClick().Unsubscribe(this, &ViewGun::OnClickBuy);
  if (auto* b = upgradeAmmoButton.Get()) b->OnClick().Unsubscribe(this, &ViewGun::OnUpgradeAmmo);
  if (auto* b = upgradeDamageButton.Get()) b->OnClick().Unsubscribe(this, &ViewGun::OnUpgradeDamage);
  if (auto* b = gunButton.Get()) b->OnClick().Unsubscribe(this, &ViewGun::OnSelect);
  // The events below belong to Player and LanguageChoice, not to the row's buttons; the flag
  // limits their removal to a row that subscribed.
  if (!subscribed) return;
  Player::OnChangeCoins().Unsubscribe(this, &ViewGun::Refresh);
  Player::OnChangeWeapon().Unsubscribe(this, &ViewGun::OnChangeWeapon);
  foundation::LanguageChoice::OnChanged().Unsubscribe(this, &ViewGun::SetCaptions);
  subscribed = false;
}

void ViewGun::SetCaptions() {
  const auto& lang = foundation::Lang::Instance();
  SetText(butTxt, lang.getWord("BUY"));
  SetText(powerTxt, lang.getWord("POWER"));
  SetText(ammoTxt, lang.getWord("AMMO"));
}

void ViewGun::Init(TypeWeapon weapon) {
  config = Arsenal::Get(weapon);
  // Must be set before the Refresh at the end, which returns at once without it.
  hasConfig = true;
  // Cleared so that a second Init does not keep the size of the previous weapon.
  magazineSize = 0;
  if (auto weaponTemplate = config.LoadTemplate(); weaponTemplate && weaponTemplate->Root())
    magazineSize = ReadMagazineSize(*weaponTemplate->Root());
  if (magazineSize == 0) {
    engine::Log::Warning("Menu: weapon " + std::string(TypeWeaponName(config.Type)) +
                         " has no magazine size in its template; the shop counts one shell per magazine");
    // With 1 the ammunition figure equals the number of magazines; 0 would make every product 0.
    magazineSize = 1;
  }
  if (auto* image = gunImage.Get()) {
    auto sprite = config.Sprite.empty() ? nullptr : engine::AssetDatabase::Load<engine::Sprite>(config.Sprite);
    if (!sprite)
      engine::Log::Warning("Menu: weapon " + std::string(TypeWeaponName(config.Type)) + " has no picture at '" +
                           config.Sprite + "'");
    // Assigned even when null, so the previous weapon's sprite is not left from an earlier Init.
    image->SetSprite(std::move(sprite));
  }
  Refresh();
}

void ViewGun::Refresh() {
  if (!hasConfig) return;
  // A copy: GetProgress hands out a reference into a list that may grow.
  WeaponProgress p = Player::GetProgress(config.Type);
  if (auto* image = gunImage.Get()) image->SetNativeSize();
  // Sets the marker too, since Init may run with no weapon event to follow.
  OnChangeWeapon();
  std::uint32_t coins = Player::Coins();
  if (!p.Buy) {
    // An unowned weapon cannot be selected, so its picture does not take presses.
    if (auto* b = gunButton.Get()) b->SetInteractable(false);
    SetShown(buyFrame, true);
    SetShown(upgradeFrame, false);
    SetText(buyText, UintExtension::ToShortFormat(config.Price));
    // An exact balance is enough: 500 coins cover a price of 500.
    SetButtonAvailable(buyButton.Get(), coins >= config.Price);
    // The upgrade texts keep their old values, which do not show while their frame is inactive.
    return;
  }
  if (auto* b = gunButton.Get()) b->SetInteractable(true);
  SetShown(buyFrame, false);
  SetShown(upgradeFrame, true);

  // Levels add magazines, not shells: size 30, base 4, level 2 and step 1 give 30 * (4 + 2) = 180.
  std::uint32_t ammo = magazineSize * (config.AmmoBase + p.AmmoLevel * config.AmmoUpgrade);
  SetText(currentAmmoText, std::to_string(ammo));
  std::uint32_t ammoPrice = Player::GetAmmoUpgradePrice(config, p);
  SetButtonAvailable(upgradeAmmoButton.Get(), coins >= ammoPrice);
  SetText(upgradePriceAmmoText, UintExtension::ToShortFormat(ammoPrice));

  // Level 0 shows the base; base 10, level 3 and step 2 give 16.
  std::uint32_t damage = config.DamageBase + p.DamageLevel * config.DamageUpgrade;
  SetText(currentDamageText, std::to_string(damage));
  std::uint32_t damagePrice = Player::GetDamageUpgradePrice(config, p);
  SetButtonAvailable(upgradeDamageButton.Get(), coins >= damagePrice);
  SetText(upgradePriceDamageText, UintExtension::ToShortFormat(damagePrice));
}

void ViewGun::OnChangeWeapon() {
  if (!hasConfig) return;
  // Rows compare themselves with the current weapon, so one event clears the old marker and lights
  // the new one.
  if (auto* marker = select.Get()) marker->SetEnabled(Player::CurrentWeapon() == config.Type);
}

void ViewGun::OnClickBuy() {
  // Checked before paying, so pressing again on an owned weapon takes no coins.
  if (!hasConfig || Player::GetProgress(config.Type).Buy) return;
  if (!Player::TryRemoveCoins(config.Price)) return;
  platform::GkVibrationManager::PlayVibration(buttonClickVibrationType);
  Player::BuyWeapon(config.Type);
  Player::SelectWeapon(config.Type);
  // A redraw from the coin event would still find the weapon unowned, as payment comes before
  // BuyWeapon; this one shows the upgrade frame.
  Refresh();
}

void ViewGun::Upgrade(bool ammo) {
  if (!hasConfig) return;
  WeaponProgress p = Player::GetProgress(config.Type);
  if (!p.Buy) return;
  // The price depends on the level reached so far, so it is worked out before the purchase raises
  // that level.
  std::uint32_t price = ammo ? Player::GetAmmoUpgradePrice(config, p) : Player::GetDamageUpgradePrice(config, p);
  // Too small a balance ends here, before the vibration and the new level.
  if (!Player::TryRemoveCoins(price)) return;
  platform::GkVibrationManager::PlayVibration(buttonClickVibrationType);
  if (ammo)
    Player::BuyAmmoUpgrade(config.Type);
  else
    Player::BuyDamageUpgrade(config.Type);
  Refresh();
}

void ViewGun::OnUpgradeAmmo() { Upgrade(true); }
void ViewGun::OnUpgradeDamage() { Upgrade(false); }

void ViewGun::OnSelect() {
  if (!hasConfig || !Player::GetProgress(config.Type).Buy) return;
  // No redraw is needed: the marker follows through the weapon event subscribed in Awake.
  Player::SelectWeapon(config.Type);
}

void ViewGun::Fields(engine::FieldVisitor& v) {
  v("butTxt", butTxt);
  v("powerTxt", powerTxt);
  v("ammoTxt", ammoTxt);
  v("gunImage", gunImage);
  v("gunButton", gunButton);
  v("select", select);
  v("buyFrame", buyFrame);
  v("buyButton", buyButton);
  v("buyText", buyText);
  v("upgradeFrame", upgradeFrame);
  v("currentDamageText", currentDamageText);
  v("upgradeDamageButton", upgradeDamageButton);
  v("upgradePriceDamageText", upgradePriceDamageText);
  v("currentAmmoText", currentAmmoText);
  v("upgradeAmmoButton", upgradeAmmoButton);
  v("upgradePriceAmmoText", upgradePriceAmmoText);
  v("buttonClickVibrationType", buttonClickVibrationType);
}

}  // namespace game
