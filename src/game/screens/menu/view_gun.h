// One row of the weapon shop. A weapon the player does not own shows its price and a buy
// button; an owned one shows its ammunition and damage with a buy button and price for
// the next level of each, and a press on its picture selects it for the next level.
//   row->Init(TypeWeapon::Uzi);   // the list does this for every weapon
// Every figure and price comes from Player and Arsenal, read anew on every redraw; the row
// redraws on every balance change and moves its marker on every weapon change, also while
// the shop is hidden, and sets its captions again when the language changes. Buttons are
// pressable, and show their enabled sprites, exactly when the balance covers the price.
// Ammunition is the weapon template's magazine size times its magazines; the size is read
// from the template's "Weapon" component (field "sizeMagazine", through its field
// declaration, since the screens sit below the arena), once per Init; a template without
// one counts 1 and logs it.
// Does not do: anything before Init (a fresh copy waits for its weapon).
#pragma once

#include <cstdint>

#include "engine/core/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/progress/configs.h"
#include "platform/vibration.h"

namespace game {

class ViewGun final : public engine::Behaviour {
  PINATA_TYPE(ViewGun)
 public:
  // The weapon's record from Arsenal (its first one), then a redraw.
  void Init(TypeWeapon weapon);
  void Refresh();
  void OnChangeWeapon();
  void OnClickBuy();
  void OnUpgradeAmmo();
  void OnUpgradeDamage();
  void OnSelect();

  [[nodiscard]] const WeaponConfig& Config() const { return config; }
  [[nodiscard]] std::uint32_t MagazineSize() const { return magazineSize; }
  [[nodiscard]] engine::ui::Button* BuyButton() const { return buyButton.Get(); }
  [[nodiscard]] engine::ui::Button* GunButton() const { return gunButton.Get(); }
  [[nodiscard]] engine::ui::Button* UpgradeAmmoButton() const { return upgradeAmmoButton.Get(); }
  [[nodiscard]] engine::ui::Button* UpgradeDamageButton() const { return upgradeDamageButton.Get(); }
  [[nodiscard]] engine::ui::Image* Select() const { return select.Get(); }
  [[nodiscard]] engine::ui::Image* GunImage() const { return gunImage.Get(); }
  [[nodiscard]] engine::ui::RectTransform* BuyFrame() const { return buyFrame.Get(); }
  [[nodiscard]] engine::ui::RectTransform* UpgradeFrame() const { return upgradeFrame.Get(); }
  [[nodiscard]] engine::ui::Text* BuyText() const { return buyText.Get(); }
  [[nodiscard]] engine::ui::Text* CurrentAmmoText() const { return currentAmmoText.Get(); }
  [[nodiscard]] engine::ui::Text* CurrentDamageText() const { return currentDamageText.Get(); }
  [[nodiscard]] engine::ui::Text* UpgradePriceAmmoText() const { return upgradePriceAmmoText.Get(); }
  [[nodiscard]] engine::ui::Text* UpgradePriceDamageText() const { return upgradePriceDamageText.Get(); }
  [[nodiscard]] engine::ui::Text* ButTxt() const { return butTxt.Get(); }

  void Awake() override;
  void OnDestroy() override;
  // The texts, images, buttons and frames named as the members below, and
  // "buttonClickVibrationType".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void SetCaptions();
  void Upgrade(bool ammo);

  engine::Ref<engine::ui::Text> butTxt;
  engine::Ref<engine::ui::Text> powerTxt;
  engine::Ref<engine::ui::Text> ammoTxt;
  engine::Ref<engine::ui::Image> gunImage;
  engine::Ref<engine::ui::Button> gunButton;
  engine::Ref<engine::ui::Image> select;
  engine::Ref<engine::ui::RectTransform> buyFrame;
  engine::Ref<engine::ui::Button> buyButton;
  engine::Ref<engine::ui::Text> buyText;
  engine::Ref<engine::ui::RectTransform> upgradeFrame;
  engine::Ref<engine::ui::Text> currentDamageText;
  engine::Ref<engine::ui::Button> upgradeDamageButton;
  engine::Ref<engine::ui::Text> upgradePriceDamageText;
  engine::Ref<engine::ui::Text> currentAmmoText;
  engine::Ref<engine::ui::Button> upgradeAmmoButton;
  engine::Ref<engine::ui::Text> upgradePriceAmmoText;
  platform::VibrationType buttonClickVibrationType = platform::VibrationType::None;

  WeaponConfig config;
  std::uint32_t magazineSize = 1;
  bool hasConfig = false;
  bool subscribed = false;
};

// The magazine size of a weapon template: the "sizeMagazine" field of the first "Weapon"
// component in it; 0 when there is none.
[[nodiscard]] std::uint32_t ReadMagazineSize(const engine::GameObject& weaponTemplate);

}  // namespace game
