// The player menu and settings templates as the menu half uses them, the two popups whose
// data is not built, and the camera fit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "foundation/localisation/language.h"
#include "game/screens/menu/camera_scale.h"
#include "game/screens/menu/list_guns.h"
#include "game/screens/menu/player_upgrade.h"
#include "game/screens/menu/tabs.h"
#include "game/screens/menu/ui_daily_gift.h"
#include "game/screens/menu/ui_offline_reward.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/ui_settings.h"
#include "game/screens/menu/view_gun.h"
#include "game/screens/safe_offset.h"
#include "menu_fixture.h"
#include "platform/vibration.h"

namespace game {
namespace {

class PlayerMenuTest : public testing::MenuTest {
 protected:
  // Both tables go in before a menu is spawned, so prices and upgrade texts do not depend on the
  // shipped content.
  PlayerMenuTest() {
    PutShop();
    PutPlayerConfig();
  }
  // Spawning and showing are separate steps so that a test can look at the hidden template, or add
  // coins, in between.
  void SpawnMenu() {
    menuObject = Spawn(PLAYER_MENU_PREFAB);
    menu = At<UIPlayerMenu>(menuObject, "");
  }
  void ShowMenu() {
    menu->Show([this](std::shared_ptr<UnitResult>) { ++closed; });
  }
  engine::GameObject* menuObject = nullptr;
  UIPlayerMenu* menu = nullptr;
  // Number of close callbacks, shared by the menu and the popups tested with this fixture.
  int closed = 0;
};

TEST_F(PlayerMenuTest, SlidesInThenTakesInputAndTheBalanceFollowsThePlayer) {
  SpawnMenu();
  EXPECT_FALSE(menuObject->ActiveSelf()) << "the template starts hidden";
  Player::AddCoins(999);
  ShowMenu();
  EXPECT_TRUE(menuObject->ActiveSelf());
  // Input waits for the end of the slide, so a tap cannot hit a button that is still moving.
  EXPECT_FALSE(menu->InputEnabled());
  EXPECT_EQ(menu->TextCoins()->GetText(), "999");
  StepSeconds(menu->DurationShow());
  EXPECT_TRUE(menu->InputEnabled());
  EXPECT_EQ(menu->TweenColor()->GetComponent<engine::ui::Image>()->GetColor(), menu->TweenColor()->End());
  // No second Show here: the open menu has to follow the balance by itself. 999 + 501 = 1500,
  // shown as 1.5K.
  Player::AddCoins(501);
  EXPECT_EQ(menu->TextCoins()->GetText(), "1.5K");
  EXPECT_EQ(closed, 0);
}

// The callback belongs to the end of the slide out, not to the press, and each showing may deliver
// it once. Three situations are tried: one press, a call when already hidden, and two calls in a
// row after a new showing.
TEST_F(PlayerMenuTest, CloseHidesAndCallsBackOnceWhenTheSlideEnds) {
  SpawnMenu();
  ShowMenu();
  StepSeconds(menu->DurationShow());
  menu->ButtonClose()->Press();
  EXPECT_FALSE(menu->InputEnabled());
  EXPECT_EQ(closed, 0) << "still sliding out";
  StepSeconds(menu->DurationHide());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(menuObject->ActiveSelf());

  menu->OnClickClose();  // a late second close must not start a second level
  StepSeconds(menu->DurationHide());
  EXPECT_EQ(closed, 1);

  ShowMenu();  // the next time round
  StepSeconds(menu->DurationShow());
  EXPECT_TRUE(menu->InputEnabled());
  menu->OnClickClose();
  menu->OnClickClose();
  StepSeconds(menu->DurationHide());
  EXPECT_EQ(closed, 2);
}

TEST_F(PlayerMenuTest, ACloseWhileSlidingInStillHidesAndCallsBack) {
  SpawnMenu();
  ShowMenu();
  StepFrames(5);
  menu->OnClickClose();
  // Waits for the longer of the two slides, so whichever one governs the interrupted movement has
  // finished.
  StepSeconds(std::max(menu->DurationShow(), menu->DurationHide()));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(menuObject->ActiveSelf());
}

TEST_F(PlayerMenuTest, TheSettingsButtonRaisesTheStaticEvent) {
  int raised = 0;
  // The event is static, so a listener can subscribe before a menu exists, as here.
  UIPlayerMenu::OnSettingsClick().Subscribe([&] { ++raised; });
  SpawnMenu();
  ShowMenu();
  StepSeconds(menu->DurationShow());
  menu->ButtonSettings()->Press();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(closed, 0);
}

TEST_F(PlayerMenuTest, BarsMoveClearOfTheNotchAndTheRoundedCornersOnce) {
  // The safe area runs from 96 to 96 + 1680 = 1776, leaving 144 pixels cut at the top and 96 at
  // the bottom. It is set before spawning because the bars are expected to have moved once the
  // menu is shown.
  engine::Screen::SetSafeArea({0, 96, 1080, 1920 - 96 - 144});
  SpawnMenu();
  ShowMenu();
  EXPECT_FLOAT_EQ(menu->TopPanel()->AnchorMax().y, 1.0f - 144.0f / 1920.0f);
  EXPECT_FLOAT_EQ(menu->SaveTopWithBannerOffset().y, 1.0f - (144.0f + 200.0f) / 1920.0f);
  EXPECT_FLOAT_EQ(menu->BottomPanel()->AnchorMin().y, 96.0f / 1920.0f);
  StepSeconds(menu->DurationShow());
  menu->OnClickClose();
  StepSeconds(menu->DurationHide());
  ShowMenu();
  // The top anchor is 1 - 144 / 1920 = 0.925; a second correction on reopening would lower it to
  // 0.85.
  EXPECT_FLOAT_EQ(menu->TopPanel()->AnchorMax().y, 1.0f - 144.0f / 1920.0f) << "not moved again";
}

class SettingsTest : public PlayerMenuTest {
 protected:
  // The popup is open and taking input when a test body starts. The menu is not spawned here; a
  // test that needs it calls SpawnMenu itself.
  SettingsTest() {
    settingsObject = Spawn(SETTINGS_PREFAB);
    settings = At<UISettings>(settingsObject, "");
    settings->Show();
    StepSeconds(settings->DurationShow());
  }
  engine::GameObject* settingsObject = nullptr;
  UISettings* settings = nullptr;
};

struct SwitchCase {
  const char* name;
  // Chooses which of the two switches the case drives; false means vibration.
  bool sound;
  const char* onCaption;
  const char* offCaption;
};

class SettingsSwitchTest : public SettingsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitchTest, EachPressFlipsTheStoredSwitchTheDeviceStateAndTheCaption) {
  const SwitchCase& c = GetParam();
  engine::ui::Button* button = c.sound ? settings->ButtonSound() : settings->ButtonVibration();
  engine::ui::Text* caption = c.sound ? settings->ButtonSoundText() : settings->ButtonVibrationText();
  // Both checks are lambdas so that the state is read afresh after each press.
  auto stored = [&] { return c.sound ? Settings::IsSoundEnable() : Settings::IsVibrationEnable(); };
  auto device = [&] {
    // The audio listener stores the opposite sense, paused when sound is off, so it is negated to
    // match the vibration flag.
    return c.sound ? !engine::AudioListener::Pause() : platform::GkVibrationManager::IsVibrationEnabled();
  };
  ASSERT_TRUE(settings->InputEnabled());
  EXPECT_EQ(caption->GetText(), c.onCaption);

  button->Press();
  EXPECT_FALSE(stored());
  EXPECT_FALSE(device());
  EXPECT_EQ(caption->GetText(), c.offCaption);
  EXPECT_TRUE(c.sound ? Settings::IsVibrationEnable() : Settings::IsSoundEnable()) << "the other switch stays";

  button->Press();
  EXPECT_TRUE(stored());
  EXPECT_TRUE(device());
  EXPECT_EQ(caption->GetText(), c.onCaption);
}

INSTANTIATE_TEST_SUITE_P(Switches, SettingsSwitchTest,
                         ::testing::Values(SwitchCase{"Sound", true, "声音:开", "声音:关"},
                                           SwitchCase{"Vibration", false, "震动:开", "震动:关"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The row, the panel and the popup are looked up once and their texts compared before and after
// the switch, so captions already on screen have to change in place without being spawned or shown
// again.
TEST_F(SettingsTest, TheLanguageButtonSwitchesEveryScreenBetweenChineseAndEnglish) {
  SpawnMenu();
  ShowMenu();
  // The second tab holds the upgrades. Until it is selected its panel has not woken, and its
  // captions would not be ready to follow the language.
  At<Tabs>(menuObject, "Body/Tabs")->GetTabs()[1].Button->Press();  // wake the upgrades panel too
  auto* upgrades = At<PlayerUpgrade>(menuObject, "Body/Panels/Upgrades");
  ViewGun* row = At<ListGuns>(menuObject, "Body/Panels/Guns/Viewport/Content")->Rows().front().Get();
  EXPECT_EQ(settings->ButtonLanguageText()->GetText(), UISettings::CHINESE_NAME);
  EXPECT_EQ(settings->Title()->GetText(), "设定");

  settings->ButtonLanguage()->Press();
  EXPECT_EQ(foundation::LanguageChoice::Current(), foundation::GameLanguage::English);
  EXPECT_EQ(settings->ButtonLanguageText()->GetText(), UISettings::ENGLISH_NAME);
  EXPECT_EQ(settings->Title()->GetText(), "SETTINGS");
  EXPECT_EQ(settings->ButtonSoundText()->GetText(), "SOUNDS:ON");
  EXPECT_EQ(row->ButTxt()->GetText(), "BUY");
  EXPECT_EQ(upgrades->DescSpeed()->GetText(), "+0%SPEED");

  settings->ButtonLanguage()->Press();
  EXPECT_EQ(foundation::LanguageChoice::Current(), foundation::GameLanguage::Chinese);
  EXPECT_EQ(row->ButTxt()->GetText(), "购买");
  EXPECT_EQ(settings->ButtonVibrationText()->GetText(), "震动:开");
}

TEST_F(SettingsTest, CloseSlidesThePopupAwayAndItCanOpenAgain) {
  settings->ButtonClose()->Press();
  EXPECT_FALSE(settings->InputEnabled());
  StepSeconds(settings->DurationHide());
  EXPECT_FALSE(settingsObject->ActiveSelf());
  settings->Show();
  StepSeconds(settings->DurationShow());
  EXPECT_TRUE(settingsObject->ActiveSelf());
  EXPECT_TRUE(settings->InputEnabled());
}

// Guards against the interrupted slide out finishing later and hiding a popup that has just been
// reopened.
TEST_F(SettingsTest, PressedAgainDuringItsSlideOutItComesBackAndStaysUsable) {
  settings->ButtonClose()->Press();
  StepSeconds(settings->DurationHide() / 2);
  settings->Show();  // the settings button, pressed while the popup slides away
  // Long enough for both slides one after the other, so a leftover end of the hide would have
  // struck by now.
  StepSeconds(settings->DurationHide() + settings->DurationShow() + 0.1f);
  EXPECT_TRUE(settingsObject->ActiveSelf());
  EXPECT_TRUE(settings->InputEnabled());
  // Two more rounds show that the interruption left no stale state behind, such as input stuck off
  // or a close that is ignored.
  for (int round = 0; round < 2; ++round) {  // and it still closes and opens as usual
    settings->ButtonClose()->Press();
    StepSeconds(settings->DurationHide() + 0.1f);
    EXPECT_FALSE(settingsObject->ActiveSelf());
    settings->Show();
    StepSeconds(settings->DurationShow() + 0.1f);
    EXPECT_TRUE(settingsObject->ActiveSelf());
    EXPECT_TRUE(settings->InputEnabled());
  }
}

TEST_F(PlayerMenuTest, DailyGiftClosesSevenTenthsOfASecondAfterCollect) {
  auto* gift = At<UIDailyGift>(Spawn("prefabs/menu/daily_gift.json"), "");
  gift->Show([this](std::shared_ptr<UnitResult>) { ++closed; });
  EXPECT_TRUE(gift->InputEnabled()) << "no slide: input at once";
  gift->ButtonCollect()->Press();
  gift->Collect();  // a second press waits for the same close
  // The delay of 0.7 s is 42 frames. After 40 frames the gift must still be open, and after 43
  // closed, which pins the delay to within three frames.
  StepFrames(40);   // 0.67 s
  EXPECT_EQ(closed, 0);
  StepFrames(3);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(gift->GetGameObject()->ActiveSelf());
  // Another second gives the extra Collect() time to show itself if it had started a close of its
  // own.
  StepFrames(60);
  EXPECT_EQ(closed, 1);
}

TEST_F(PlayerMenuTest, OfflineRewardShowsTheBankAndTwiceItAndCollectCloses) {
  auto* popup = At<UIOfflineReward>(Spawn("prefabs/menu/offline_reward.json"), "");
  // The second button shows twice the bank despite its name: 2500 reads 2.5K and 5000 reads 5K.
  popup->Show(2500, [this] { ++closed; });
  EXPECT_EQ(popup->TextButtonCollect()->GetText(), "2.5K");
  EXPECT_EQ(popup->TextButtonCollectX6()->GetText(), "5K");
  StepSeconds(popup->DurationShow());
  popup->ButtonCollect()->Press();
  // The second collect comes while the popup is already sliding out and must not call back again.
  popup->Collect();
  StepSeconds(popup->DurationHide());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(popup->GetGameObject()->ActiveSelf());
}

struct CameraCase {
  const char* name;
  CameraScale::Anchor anchor;
  // Expected height of the camera after the fit.
  float y;
};

class CameraScaleTest : public testing::MenuTest, public ::testing::WithParamInterface<CameraCase> {};

// The orthographic size is half the visible height. Ten units across means a half width of 5, and
// at an aspect of 1080 / 1920 = 0.5625 the size becomes 5 / 0.5625, about 8.89.
TEST_P(CameraScaleTest, APortraitScreenShowsTenUnitsAcrossAndKeepsTheAnchoredEdge) {
  auto* go = engine::GameObject::Create("Camera");
  // Kept inactive while it is put together, so that CameraScale wakes with the camera's size and
  // its own anchor already set.
  go->SetActive(false);
  // A position away from the origin on all three axes, so the test can see that the fit replaces
  // it and does not merely shift it.
  go->GetTransform()->SetPosition({3, 4, -10});
  auto* camera = go->AddComponent<engine::Camera>();
  camera->SetOrthographicSize(10);
  go->AddComponent<CameraScale>()->SetAnchor(GetParam().anchor);
  go->SetActive(true);
  EXPECT_NEAR(camera->OrthographicSize(), 5.0f / 0.5625f, 1e-4f);
  engine::Vector3 p = go->GetTransform()->Position();
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, GetParam().y, 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-6f);
}

// The original size of 10 puts the edges at +10 and -10. To keep the top edge, the camera's centre
// must sit at 10 - 8.89, about 1.11; the bottom edge mirrors that, and the centred camera stays at
// 0.
INSTANTIATE_TEST_SUITE_P(Anchors, CameraScaleTest,
                         ::testing::Values(CameraCase{"Center", CameraScale::Anchor::Center, 0.0f},
                                           CameraCase{"Top", CameraScale::Anchor::Top, 10.0f - 5.0f / 0.5625f},
                                           CameraCase{"Bottom", CameraScale::Anchor::Bottom,
                                                      -(10.0f - 5.0f / 0.5625f)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
