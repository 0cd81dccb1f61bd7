// The HUD and the result screen from their templates: texts, the damage bar, the notch
// correction, the two collects with the ads bridge, and the interstitial slot.
#include <gtest/gtest.h>

#include "ads/advertising_limiter.h"
#include "ads/const.h"
#include "engine/input/input.h"
#include "game/screens/safe_offset.h"
#include "level_screens_fixture.h"

namespace game {
namespace {

using engine::Vector2;

// ---- SafeOffset --------------------------------------------------------------------

struct SafeCase {
  // Pixel size handed to both the renderer and the screen before the offsets are read.
  int width, height;
  bool hasSafeArea;
  // Safe area in pixels with y counted up from the bottom edge, so y is the cut at the bottom and
  // height - (y + safe.height) the cut at the top.
  engine::Rect safe;
  // Expected cuts as fractions of the full height. On the 2340 screen with {0, 60, 1080, 2150} the
  // safe area ends at 2210, so the top is 130 / 2340 and the bottom 60 / 2340; the banner adds 200
  // pixels to the top cut, giving 330 / 2340.
  float top, bottom, topWithBanner;
};

class SafeOffsetTest : public testing::LevelScreensTest, public ::testing::WithParamInterface<SafeCase> {};

TEST_P(SafeOffsetTest, FractionsOfTheScreenHeightOutsideTheSafeArea) {
  const SafeCase& c = GetParam();
  engine::RenderSystem::Get().SetOutputSize(c.width, c.height);
  engine::Screen::SetSize(c.width, c.height);
  // The first case leaves the safe area unset, which must read as no cut at all, while the 200
  // pixels for the banner still count.
  if (c.hasSafeArea) engine::Screen::SetSafeArea(c.safe);
  EXPECT_FLOAT_EQ(SafeOffset::Top(), c.top);
  EXPECT_FLOAT_EQ(SafeOffset::Bottom(), c.bottom);
  EXPECT_FLOAT_EQ(SafeOffset::TopWithBanner(), c.topWithBanner);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SafeOffsetTest,
    ::testing::Values(SafeCase{1080, 1920, false, {}, 0.0f, 0.0f, 200.0f / 1920.0f},
                      SafeCase{1080, 2340, true, {0, 0, 1080, 2210}, 130.0f / 2340.0f, 0.0f, 330.0f / 2340.0f},
                      SafeCase{
                          1080, 2340, true, {0, 60, 1080, 2150}, 130.0f / 2340.0f, 60.0f / 2340.0f, 330.0f / 2340.0f}));

// ---- UILevel -----------------------------------------------------------------------

class UILevelTest : public testing::LevelScreensTest {
 protected:
  // Set the screen size and safe area before calling this: the tests expect the notch correction
  // to be in place as soon as it returns.
  UILevel* MakeHud() {
    UILevel* hud = Load<UILevel>("prefabs/screens/ui_level.json");
    hud->Show(nullptr);  // the first show wakes it
    return hud;
  }
};

// The two setters format differently: ammunition stays 1234, while the balance is shortened to
// thousands with two decimals, 1.234 becoming 1.23K.
TEST_F(UILevelTest, AmmoIsPlainDigitsAndCoinsAreShort) {
  UILevel* hud = MakeHud();
  hud->Ammo(1234);
  hud->Coins(1234);
  EXPECT_EQ(hud->TextAmmo()->GetText(), "1234");
  EXPECT_EQ(hud->TextCoins()->GetText(), "1.23K");
}

struct BarCase {
  // The fill is the share of health lost, 1 - health / maxHealth: 900 left of 1200 gives 0.25. A
  // maximum of 0 has no such ratio, so its case fixes the answer at a full bar.
  float maxHealth, health, fill;
};

class HealthBarTest : public UILevelTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HealthBarTest, BarShowsDamageDone) {
  UILevel* hud = MakeHud();
  hud->MaxHealthPinata(GetParam().maxHealth);
  hud->HealthPinata(GetParam().health);
  EXPECT_FLOAT_EQ(hud->ImageHealth()->FillAmount(), GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(Table, HealthBarTest,
                         ::testing::Values(BarCase{1200, 1200, 0.0f}, BarCase{1200, 900, 0.25f}, BarCase{1200, 0, 1.0f},
                                           // A pinata of no health is broken from the start.
                                           BarCase{0, 0, 1.0f}));

TEST_F(UILevelTest, WithoutANotchTheBodyKeepsItsLaidOutAnchors) {
  UILevel* hud = MakeHud();
  EXPECT_EQ(hud->Body()->AnchorMax(), (Vector2{1, 1}));
  EXPECT_EQ(hud->SaveTopOffset(), (Vector2{1, 1}));
}

// The anchor has to be set from its laid-out value each time, not lowered from where it stands.
// With a 130 pixel notch on 2340 it is 1 - 130 / 2340, about 0.944; the banner variant gives about
// 0.859, and SetOffset must return exactly to the first value.
TEST_F(UILevelTest, NotchMovesTheUpperAnchorDownOnceAndTheBannerVariantIsKept) {
  engine::RenderSystem::Get().SetOutputSize(1080, 2340);
  engine::Screen::SetSize(1080, 2340);
  engine::Screen::SetSafeArea({0, 0, 1080, 2210});
  UILevel* hud = MakeHud();
  float top = 130.0f / 2340.0f;
  EXPECT_FLOAT_EQ(hud->Body()->AnchorMax().y, 1.0f - top);
  hud->SetBannerOffset();
  EXPECT_FLOAT_EQ(hud->Body()->AnchorMax().y, 1.0f - 330.0f / 2340.0f);
  hud->SetOffset();
  EXPECT_FLOAT_EQ(hud->Body()->AnchorMax().y, 1.0f - top);
  // Hidden and shown again, it does not move a second time.
  hud->Hide(nullptr);
  // Half a second at 60 frames a second lets the hide finish, so the next Show is a real second
  // showing. Applying the notch again would leave the anchor near 0.889.
  StepFrames(30);
  hud->Show(nullptr);
  EXPECT_FLOAT_EQ(hud->Body()->AnchorMax().y, 1.0f - top);
}

// ---- UILevelResult -----------------------------------------------------------------

class UILevelResultTest : public testing::LevelScreensTest {
 protected:
  UILevelResultTest() { screen = Load<UILevelResult>("prefabs/screens/ui_level_result.json"); }

  // Shows the screen and waits until it can be used. The callback counts its calls and keeps the
  // result, so tests can tell a missing payout from a repeated one.
  void ShowAndSettle(std::uint32_t coins) {
    screen->Show(coins, [this](std::shared_ptr<LevelResult> r) {
      ++hided;
      received = std::move(r);
    });
    StepFrames(40);  // the slide in ends, input goes on
  }
  // A real tap at the centre of a button, as a finger would.
  void TapOn(engine::ui::Button* button) {
    // The tap goes through the input system at the button's screen position, so unlike a direct
    // Collect() it is subject to the screen's input switch. The step afterwards lets the tap be
    // handled.
    engine::Rect r = button->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    engine::InputSystem::Get().Tap({r.x + r.width / 2, r.y + r.height / 2});
    Step();
  }

  UILevelResult* screen = nullptr;
  // Number of close callbacks so far. It is a count and not a flag because several tests must
  // prove that a second press or a late video adds nothing.
  int hided = 0;
  // Stays null until the first close callback; tests assert that before reading X2.
  std::shared_ptr<LevelResult> received;
};

struct AmountCase {
  std::uint32_t coins;
  const char* shown;
  // Caption of the doubled button, capped at the largest 32-bit unsigned value. 3000000000 doubled
  // would wrap to 1705032704, so the case expects 4294967295, shown as 4.29B.
  const char* doubled;
};

class ResultAmountTest : public UILevelResultTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(ResultAmountTest, BothButtonsShowWhatTheyPay) {
  ShowAndSettle(GetParam().coins);
  EXPECT_EQ(screen->TextCoins()->GetText(), GetParam().shown);
  EXPECT_EQ(screen->TextButtonCollect()->GetText(), GetParam().shown);
  EXPECT_EQ(screen->TextButtonCollectX2()->GetText(), GetParam().doubled);
}

INSTANTIATE_TEST_SUITE_P(Table, ResultAmountTest,
                         ::testing::Values(AmountCase{0, "0", "0"}, AmountCase{1500, "1.5K", "3K"},
                                           // Doubling stops at the largest balance, as the payout does.
                                           AmountCase{3000000000u, "3B", "4.29B"}));

TEST_F(UILevelResultTest, ShowingAsksForAnInterstitialAndLabelsTheCaptionsInChinese) {
  // The bridge must exist before the screen is shown, because showing is what sends the
  // interstitial command. The comparison with a one-element list also proves that nothing else was
  // sent.
  MakeBridge();
  ShowAndSettle(10);
  EXPECT_EQ(SentCommands(), std::vector<std::string>{std::to_string(ads::Const::CMD_SHOW_INTERSTITIAL)});
  auto* title = screen->GetGameObject()->GetTransform()->Find("Panel/Ribbon/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<engine::ui::Text>()->GetText(), "你获得了！");
  EXPECT_TRUE(screen->ButtonCollect()->GetGameObject()->ActiveSelf());
}

TEST_F(UILevelResultTest, TapsBeforeTheSlideEndsAreIgnoredThenCollectPaysPlainlyOnce) {
  screen->Show(10, [this](std::shared_ptr<LevelResult> r) {
    ++hided;
    received = std::move(r);
  });
  // One frame puts the slide under way, so the tap that follows lands in the middle of it.
  Step();
  TapOn(screen->ButtonCollect());
  StepFrames(40);
  EXPECT_EQ(hided, 0) << "input is off while the screen slides in";
  ASSERT_TRUE(screen->InputEnabled());

  TapOn(screen->ButtonCollect());
  // Called directly, this bypasses the input switch, so the screen itself has to remember that it
  // is already closing.
  screen->Collect();  // a second press while it slides out
  StepFrames(40);
  EXPECT_EQ(hided, 1);
  ASSERT_NE(received, nullptr);
  EXPECT_FALSE(received->X2);
  EXPECT_FALSE(screen->GetGameObject()->ActiveSelf());
}

TEST_F(UILevelResultTest, CompletedVideoCollectsDoubled) {
  ads::AdsManagerInfo* bridge = MakeBridge();
  ShowAndSettle(10);
  TapOn(screen->ButtonCollectX2());
  // The interstitial command from the showing is already in the list, so the video request is
  // looked for at the end.
  EXPECT_EQ(SentCommands().back(), std::to_string(ads::Const::CMD_SHOW_VIEDO));
  EXPECT_EQ(hided, 0) << "nothing happens before the video is reported complete";
  // The completion arrives as the JSON text the Java side would send, with both values as strings,
  // so the bridge's parsing is covered too.
  bridge->ReceiveJavaMessage(R"({"cmd":"8","flag":"1"})");
  StepFrames(40);
  EXPECT_EQ(hided, 1);
  ASSERT_NE(received, nullptr);
  EXPECT_TRUE(received->X2);
}

TEST_F(UILevelResultTest, FailedVideoLeavesTheScreenOpenAndALateCompletionCannotPayTwice) {
  ads::AdsManagerInfo* bridge = MakeBridge();
  ShowAndSettle(10);
  TapOn(screen->ButtonCollectX2());
  // Here failure means that no completion arrives: after half a second the player must still be
  // able to choose the plain collect.
  StepFrames(30);
  EXPECT_EQ(hided, 0);
  EXPECT_TRUE(screen->InputEnabled());
  EXPECT_TRUE(screen->GetGameObject()->ActiveSelf());

  TapOn(screen->ButtonCollect());
  bridge->ReceiveVideoReward();  // the video finishes after all, while the screen slides out
  StepFrames(40);
  // This completion comes when the screen is already hidden, the one above during the slide out.
  // Neither may add a callback or turn the plain result into a doubled one.
  bridge->ReceiveVideoReward();
  EXPECT_EQ(hided, 1);
  ASSERT_NE(received, nullptr);
  EXPECT_FALSE(received->X2);
}

// With no bridge there is nobody to report a finished video, so the press must leave the screen
// open and usable and not pay without one.
TEST_F(UILevelResultTest, WithoutABridgeTheDoubledCollectDoesNothing) {
  ShowAndSettle(10);
  screen->CollectX2();
  StepFrames(40);
  EXPECT_EQ(hided, 0);
  EXPECT_TRUE(screen->InputEnabled());
}

TEST_F(UILevelResultTest, PlainCollectsRenewTheInterstitialSlotAtMostOncePerMinute) {
  // Moves the clock, runs one whole show and plain collect, and returns the stamp the limiter then
  // holds.
  auto collectAt = [this](double secondsLater) {
    Clock().AdvanceSeconds(secondsLater);
    ShowAndSettle(5);
    screen->Collect();
    StepFrames(40);
    return ads::AdvertisingLimiter::LastInterstitialWatchTime();
  };
  engine::DateTime first = collectAt(0);
  // Exact equality works because stepping frames does not move this clock; otherwise the 40 frames
  // after the collect would show.
  EXPECT_EQ(first.ticks, engine::DateTime::Now().ticks) << "never watched: the first collect stamps it";
  EXPECT_EQ(collectAt(30).ticks, first.ticks) << "30 s later the slot is not renewed";
  // Now 30 + 40 = 70 s after the first stamp. Had the collect at 30 s renewed it, only 40 s would
  // have passed and this one would change nothing.
  EXPECT_GT(collectAt(40).ticks, first.ticks) << "more than 60 s after the stamp it is";
  EXPECT_EQ(hided, 3);
}

}  // namespace
}  // namespace game
