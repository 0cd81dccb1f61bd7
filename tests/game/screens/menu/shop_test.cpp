// The weapon shop inside the player menu template: rows per weapon, buying, selecting,
// ammunition and damage levels, all against Player's own prices.
#include <gtest/gtest.h>

#include "game/screens/menu/list_guns.h"
#include "game/screens/menu/multi_image_button.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/uint_extension.h"
#include "menu_fixture.h"

namespace game {
namespace {

// The shop data and the player config go in before the menu is spawned, because the rows under
// test are built from them. The menu is then opened, so each test starts with a shop on show and
// adds the coins it needs.
class ShopTest : public testing::MenuTest {
 protected:
  ShopTest() {
    PutShop();
    PutPlayerConfig();
    menuObject = Spawn(PLAYER_MENU_PREFAB);
    menu = At<UIPlayerMenu>(menuObject, "");
    menu->Show(nullptr);
    list = At<ListGuns>(menuObject, "Body/Panels/Guns/Viewport/Content");
  }

  // Looks a row up by weapon, so tests do not depend on the order of the list. A missing row is
  // recorded as a failure and gives null; FAIL() cannot be used here because it returns without a
  // value.
  ViewGun* Row(TypeWeapon type) {
    for (auto& r : list->Rows())
      if (r && r->Config().Type == type) return r.Get();
    ADD_FAILURE() << "no row for " << TypeWeaponName(type);
    return nullptr;
  }
  static bool Owned(TypeWeapon t) { return Player::GetProgress(t).Buy; }
  // The look the MultiImageButton gave the button: true for the enabled sprite.
  static bool LooksEnabled(engine::ui::Button* b) {
    // Judges by the first image alone, so the button must have at least one.
    auto& m = b->GetComponent<MultiImageButton>()->Images().front();
    return m.Image->GetSprite() == m.Normal;
  }

  engine::GameObject* menuObject = nullptr;
  UIPlayerMenu* menu = nullptr;
  ListGuns* list = nullptr;
};

TEST_F(ShopTest, OneRowPerWeaponWithSeparatorsBetween) {
  ASSERT_EQ(list->Rows().size(), 3u);
  // Separators stand only between rows: three rows, two separators.
  EXPECT_EQ(list->SeparatorCount(), 2);
  EXPECT_EQ(Row(TypeWeapon::Ak)->Config().Price, 150u);
  // The free weapon is owned from the start: figures, not a price.
  ViewGun* pistol = Row(TypeWeapon::Pistol);
  EXPECT_TRUE(pistol->UpgradeFrame()->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(pistol->BuyFrame()->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(pistol->Select()->Enabled());
  ViewGun* uzi = Row(TypeWeapon::Uzi);
  EXPECT_TRUE(uzi->BuyFrame()->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(uzi->UpgradeFrame()->GetGameObject()->ActiveSelf());
  EXPECT_EQ(uzi->BuyText()->GetText(), "550");
  EXPECT_EQ(uzi->ButTxt()->GetText(), "购买");
  EXPECT_FALSE(uzi->Select()->Enabled());
  EXPECT_FALSE(uzi->GunButton()->Interactable()) << "a weapon not owned cannot be selected";
}

TEST_F(ShopTest, BuyingTakesThePriceOnceSelectsTheWeaponAndGreysWhatIsNoLongerAffordable) {
  // Exactly the price of the Ak, so having just enough must be enough to buy.
  Player::AddCoins(150);
  ViewGun* ak = Row(TypeWeapon::Ak);
  ViewGun* uzi = Row(TypeWeapon::Uzi);
  ASSERT_TRUE(ak->BuyButton()->Interactable());
  // The look is checked apart from Interactable, because MultiImageButton swaps the sprite and the
  // two could drift apart.
  ASSERT_TRUE(LooksEnabled(ak->BuyButton()));

  ak->BuyButton()->Press();
  EXPECT_EQ(Player::Coins(), 0u);
  EXPECT_TRUE(Owned(TypeWeapon::Ak));
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Ak);
  EXPECT_TRUE(ak->Select()->Enabled());
  EXPECT_FALSE(Row(TypeWeapon::Pistol)->Select()->Enabled()) << "the marker moved";
  EXPECT_TRUE(ak->UpgradeFrame()->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(uzi->BuyButton()->Interactable());
  EXPECT_FALSE(LooksEnabled(uzi->BuyButton()));

  // A second buy of an owned weapon never charges again.
  Player::AddCoins(500);
  // The 500 coins would cover the price of 150, so only the ownership check can refuse this buy.
  ak->OnClickBuy();
  EXPECT_EQ(Player::Coins(), 500u);
}

TEST_F(ShopTest, ShortOfCoinsTheBuyIsRefusedAndOneMoreCoinEnablesItAtOnce) {
  // One coin short of the price of 150, the closest amount that must still be refused.
  Player::AddCoins(149);
  ViewGun* ak = Row(TypeWeapon::Ak);
  EXPECT_FALSE(ak->BuyButton()->Interactable());
  EXPECT_FALSE(LooksEnabled(ak->BuyButton()));
  // This bypasses the greyed button, so OnClickBuy has to check the coins itself.
  ak->OnClickBuy();  // even called directly
  EXPECT_EQ(Player::Coins(), 149u);
  EXPECT_FALSE(Owned(TypeWeapon::Ak));

  Player::AddCoins(1);
  // The menu is not reopened in between: the row has to react to the change of coins by itself.
  EXPECT_TRUE(ak->BuyButton()->Interactable());
  EXPECT_TRUE(LooksEnabled(ak->BuyButton()));
}

TEST_F(ShopTest, PressingAnOwnedPictureSelectsItAndOnlyOwnedOnesCanBeSelected) {
  Player::AddCoins(150);
  Row(TypeWeapon::Ak)->BuyButton()->Press();
  ASSERT_EQ(Player::CurrentWeapon(), TypeWeapon::Ak);

  Row(TypeWeapon::Pistol)->GunButton()->Press();
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Pistol);
  EXPECT_TRUE(Row(TypeWeapon::Pistol)->Select()->Enabled());
  EXPECT_FALSE(Row(TypeWeapon::Ak)->Select()->Enabled());

  // The Uzi is not owned and its picture cannot be pressed. Calling OnSelect directly shows that
  // the handler refuses as well and leaves the selection where it was.
  Row(TypeWeapon::Uzi)->OnSelect();
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Pistol);
}

struct UpgradeCase {
  const char* name;
  bool ammo;
};

// Ammunition and damage follow the same rules, so one body tests both; the flag picks the texts,
// the button and the price function.
class ShopUpgradeTest : public ShopTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(ShopUpgradeTest, AnUpgradePaysPlayersPriceRaisesOneLevelAndShowsTheNewFigure) {
  const bool ammo = GetParam().ammo;
  // The purchase uses up all 150 coins, which leaves the upgrade buttons without funds for the
  // first check.
  Player::AddCoins(150);
  ViewGun* ak = Row(TypeWeapon::Ak);
  ak->BuyButton()->Press();
  WeaponConfig config = Arsenal::Get(TypeWeapon::Ak);
  // These helpers read the row and the progress anew on each call, because every press changes
  // both.
  auto figure = [&] { return (ammo ? ak->CurrentAmmoText() : ak->CurrentDamageText())->GetText(); };
  auto priceText = [&] { return (ammo ? ak->UpgradePriceAmmoText() : ak->UpgradePriceDamageText())->GetText(); };
  engine::ui::Button* button = ammo ? ak->UpgradeAmmoButton() : ak->UpgradeDamageButton();
  auto price = [&] {
    WeaponProgress p = Player::GetProgress(TypeWeapon::Ak);
    return ammo ? Player::GetAmmoUpgradePrice(config, p) : Player::GetDamageUpgradePrice(config, p);
  };

  // 30 shells a magazine x AmmoBase 2; damage: DamageBase 20.
  EXPECT_EQ(figure(), ammo ? "60" : "20");
  EXPECT_FALSE(button->Interactable()) << "no coins left after the purchase";

  // Has to cover three upgrades at rising levels; the assertion inside the loop stops the test if
  // it does not.
  Player::AddCoins(10000);
  for (std::uint32_t level = 1; level <= 3; ++level) {
    // Coins and cost are read before the press, since the press raises the level and with it the
    // price.
    std::uint32_t before = Player::Coins(), cost = price();
    EXPECT_EQ(priceText(), UintExtension::ToShortFormat(cost));
    ASSERT_TRUE(button->Interactable());
    button->Press();
    EXPECT_EQ(Player::Coins(), before - cost);
    WeaponProgress p = Player::GetProgress(TypeWeapon::Ak);
    EXPECT_EQ(ammo ? p.AmmoLevel : p.DamageLevel, level);
    EXPECT_EQ(ammo ? p.DamageLevel : p.AmmoLevel, 0u) << "the other figure keeps its level";
  }
  // Level 3: 30 x (2 + 3 x 1) shells; 20 + 3 x 5 damage.
  EXPECT_EQ(figure(), ammo ? "150" : "35");
  // After three upgrades the row must already show the price of the fourth.
  EXPECT_EQ(priceText(), UintExtension::ToShortFormat(price()));
}

INSTANTIATE_TEST_SUITE_P(Figures, ShopUpgradeTest,
                         ::testing::Values(UpgradeCase{"Ammo", true}, UpgradeCase{"Damage", false}),
                         [](const auto& info) { return std::string(info.param.name); });

using ReadMagazineSizeTest = testing::MenuTest;

// The first check runs on a bare object and expects 0; the second finds the weapon one level down,
// not on the root.
TEST_F(ReadMagazineSizeTest, FindsTheWeaponComponentAnywhereInTheTemplateAndZeroWithoutOne) {
  auto root = engine::GameObject::CreateDetached("Gun");
  EXPECT_EQ(ReadMagazineSize(*root), 0u);
  auto child = engine::GameObject::CreateDetached("Body");
  // The size is set before the move below, because AddChild takes over the child and leaves this
  // pointer empty.
  child->AddComponent<testing::FakeWeapon>()->sizeMagazine = 12;
  root->AddChild(std::move(child));
  EXPECT_EQ(ReadMagazineSize(*root), 12u);
}

}  // namespace
}  // namespace game
