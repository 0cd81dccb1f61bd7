// The player upgrades panel of the menu template, and the tabs that switch to it.
#include <gtest/gtest.h>

#include "game/screens/menu/multi_image_button.h"
#include "game/screens/menu/player_upgrade.h"
#include "game/screens/menu/tabs.h"
#include "game/screens/menu/ui_player_menu.h"
#include "menu_fixture.h"

namespace game {
namespace {

// Spawns the whole player menu rather than the upgrades panel alone, so the tabs, the panels and
// the button looks are wired as in the template. The menu opens on the shop, so a test that wants
// the upgrades has to press the second tab first.
class UpgradesTest : public testing::MenuTest {
 protected:
  UpgradesTest() {
    PutShop();
    PutPlayerConfig();
    menuObject = Spawn(PLAYER_MENU_PREFAB);
    At<UIPlayerMenu>(menuObject, "")->Show(nullptr);
    tabs = At<Tabs>(menuObject, "Body/Tabs");
  }
  // Finds a panel by its path from the menu root. It works for a hidden panel too, which the tests
  // need when they check that one is inactive.
  engine::GameObject* Panel(const char* name) {
    return menuObject->GetTransform()->Find(std::string("Body/Panels/") + name)->GetGameObject();
  }
  engine::GameObject* menuObject = nullptr;
  Tabs* tabs = nullptr;
};

TEST_F(UpgradesTest, TheShopShowsFirstAndTheOtherTabSwitchesPanelsAndLooks) {
  ASSERT_EQ(tabs->Current(), 0);
  EXPECT_TRUE(Panel("Guns")->ActiveSelf());
  EXPECT_FALSE(Panel("Upgrades")->ActiveSelf());
  engine::ui::Button* guns = tabs->GetTabs()[0].Button.Get();
  engine::ui::Button* upgrades = tabs->GetTabs()[1].Button.Get();
  // A selected tab wears the Disabled sprite, so here that look means chosen and not unavailable.
  auto selectedLook = [](engine::ui::Button* b) {
    auto& m = b->GetComponent<MultiImageButton>()->Images().front();
    return m.Image->GetSprite() == m.Disabled;
  };
  EXPECT_TRUE(selectedLook(guns));
  EXPECT_FALSE(selectedLook(upgrades));

  upgrades->Press();
  EXPECT_EQ(tabs->Current(), 1);
  EXPECT_FALSE(Panel("Guns")->ActiveSelf());
  EXPECT_TRUE(Panel("Upgrades")->ActiveSelf());
  EXPECT_TRUE(selectedLook(upgrades));
  EXPECT_FALSE(selectedLook(guns));
  EXPECT_EQ(upgrades->GetTransform()->GetSiblingIndex(), 1) << "drawn over the other tab";

  upgrades->Press();  // the selected tab again: nothing changes
  EXPECT_TRUE(Panel("Upgrades")->ActiveSelf());
  EXPECT_TRUE(selectedLook(upgrades));
}

TEST_F(UpgradesTest, ASelectedIndexPastTheEndSelectsTheLastTab) {
  auto* a = engine::GameObject::Create("A");
  auto* b = engine::GameObject::Create("B");
  auto* host = engine::GameObject::Create("Tabs");
  // The host stays inactive until its tabs and the selected index are set, so that the selection
  // is applied to a complete list.
  host->SetActive(false);
  auto* t = host->AddComponent<Tabs>();
  for (auto* g : {a, b}) {
    auto* button = engine::GameObject::Create(g->Name() + "Button");
    button->GetTransform()->SetParent(host->GetTransform(), false);
    // Each tab pairs a button with the panel it shows; the first gets A, the second B.
    t->GetTabs().push_back({button->AddComponent<engine::ui::Button>(), g->AddComponent<engine::ui::RectTransform>()});
  }
  // With two tabs the valid indices are 0 and 1, so 7 is brought down to 1: B is shown and A is
  // hidden.
  t->SetSelected(7);
  host->SetActive(true);
  EXPECT_EQ(t->Current(), 1);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_TRUE(b->ActiveSelf());
}

// Pointers to functions and members let one test body drive all three rows: a static level getter
// on Player, and the buy method, button and texts of PlayerUpgrade.
struct RowCase {
  const char* name;
  const char* before;  // the description at level 0
  const char* after;   // at level 1
  std::uint32_t (*level)();
  void (PlayerUpgrade::*buy)();
  engine::ui::Button* (PlayerUpgrade::*button)() const;
  engine::ui::Text* (PlayerUpgrade::*desc)() const;
  engine::ui::Text* (PlayerUpgrade::*price)() const;
};

class UpgradeRowTest : public UpgradesTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(UpgradeRowTest, OneCoinShortTheRowIsGreyedOneMoreCoinEnablesItAndBuyingMovesItOn) {
  const RowCase& c = GetParam();
  // The menu opens on the shop, so the upgrades panel has to be brought up before its rows are
  // used.
  tabs->GetTabs()[1].Button->Press();
  auto* upgrades = At<PlayerUpgrade>(menuObject, "Body/Panels/Upgrades");
  // The brackets round the member pointer are required, because a call binds tighter than ->*
  // does.
  engine::ui::Button* button = (upgrades->*c.button)();
  auto looksEnabled = [&] {
    auto& m = button->GetComponent<MultiImageButton>()->Images().front();
    return m.Image->GetSprite() == m.Normal;
  };
  EXPECT_EQ((upgrades->*c.desc)()->GetText(), c.before);
  EXPECT_EQ((upgrades->*c.price)()->GetText(), "180") << "1.8 x the base price of 100";

  Player::AddCoins(179);
  // 179 coins against a price of 180: neither the button nor the direct call to the buy method
  // below may let the purchase through.
  EXPECT_FALSE(button->Interactable());
  EXPECT_FALSE(looksEnabled());
  (upgrades->*c.buy)();  // even called directly
  EXPECT_EQ(Player::Coins(), 179u);
  EXPECT_EQ(c.level(), 0u);

  Player::AddCoins(1);
  // The coin alone brings the total to 180 and must refresh both the button and its look, with no
  // new Show.
  EXPECT_TRUE(button->Interactable());
  EXPECT_TRUE(looksEnabled());
  button->Press();
  EXPECT_EQ(Player::Coins(), 0u);
  EXPECT_EQ(c.level(), 1u);
  EXPECT_EQ((upgrades->*c.desc)()->GetText(), c.after);
  EXPECT_EQ((upgrades->*c.price)()->GetText(), "324") << "1.8 x 1.8 x 100";
  // The purchase took all 180 coins, so the next level at 324 is out of reach and the row must
  // grey itself again.
  EXPECT_FALSE(button->Interactable());
}

// The rows differ in start and step: speed goes from 0 in steps of 10, the offline reward already
// gives 5 at level 0 and rises by 5, bonus coins go from 0 by 5. Texts are compared exactly, down
// to the double spaces in the last two rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpgradeRowTest,
    ::testing::Values(RowCase{"Speed", "+0%速度", "+10%速度", &Player::SpeedLevel, &PlayerUpgrade::ButtonSpeed,
                              &PlayerUpgrade::ButtonSpeedRef, &PlayerUpgrade::DescSpeed, &PlayerUpgrade::PriceSpeed},
                      RowCase{"OfflineReward", "+5%  奖励", "+10%  奖励", &Player::OfflineRewardLevel,
                              &PlayerUpgrade::ButtonOfflineReward, &PlayerUpgrade::ButtonOfflineRewardRef,
                              &PlayerUpgrade::DescOfflineReward, &PlayerUpgrade::PriceOfflineReward},
                      RowCase{"BonusCoins", "+0%  金币", "+5%  金币", &Player::BonusCoinsLevel,
                              &PlayerUpgrade::ButtonBonusCoins, &PlayerUpgrade::ButtonBonusCoinsRef,
                              &PlayerUpgrade::DescBonusCoins, &PlayerUpgrade::PriceBonusCoins}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
