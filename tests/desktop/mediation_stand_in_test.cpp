// End to end through the library's mediation managers and their desktop stand-ins: what a
// player sees and what the game side hears, for every ad kind.
#include <gtest/gtest.h>

#include <functional>

#include "desktop/desktop_stand_ins.h"
#include "desktop/register.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "foundation/localisation/lang.h"
#include "platform/gk_admob.h"
#include "platform/gk_ironsource.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"

namespace {

using platform::GkAdmobManager;
using platform::GkIronSourceManager;
using IS = platform::GkIronSourceManager;

class MediationStandInTest : public pinata_testing::RuntimeTest {
 protected:
  // Fills in the settings but does not start the SDK, so a test can still add a module or clear
  // the key before it calls InitialiseIronSource. The 1080 x 1920 screen makes one dp 3 px, the
  // scale behind the banner rectangles below.
  MediationStandInTest() {
    desktop::RegisterDesktopTypes();
    engine::RegisterUiTypes();
    platform::RegisterPlatformTypes();
    engine::Screen::SetSize(1080, 1920);
    standIns = desktop::InstallDesktopStandIns();
    platform::GkIronSourceSettings& s = platform::GkIronSourceSettings::Instance();
    s.appKey = "desktop";
    s.modules = platform::IronSourceModule::RewardedVideo | platform::IronSourceModule::Interstitial |
                platform::IronSourceModule::Offerwall;
    s.checkValidate = false;
  }
  // The screen size and safe area are set through static calls, so they are cleared here to keep
  // them out of the next test.
  ~MediationStandInTest() override {
    engine::Screen::ClearSize();
    engine::Screen::ClearSafeArea();
  }

  // Consent is given before the start. Tests may subscribe after this call, as long as they do so
  // before the next frame is stepped.
  void InitialiseIronSource() {
    GkIronSourceManager::SetUserConsent(true);
    GkIronSourceManager::Initialize();
  }
  // Frames of 1/60 s until `done`; callbacks on their way are delivered before each frame.
  bool StepUntil(const std::function<bool()>& done, double seconds = 20.0) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // default 20 s allows 1200 frames, and the test after the loop covers the last of them.
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      EXPECT_TRUE(standIns.ironSource->WaitForCallbacks());
      EXPECT_TRUE(standIns.admob->WaitForCallbacks());
      if (done()) return true;
      Step();
    }
    return done();
  }
  // The frame limit is one second longer than the wait, so the clock ends the loop and not the
  // limit. Unscaled time keeps this working while the game is paused.
  void StepSeconds(double seconds) {
    double end = engine::Time::UnscaledTime() + seconds;
    StepUntil([&] { return engine::Time::UnscaledTime() >= end; }, seconds + 1.0);
  }
  static double Now() { return engine::Time::UnscaledTime(); }

  desktop::DesktopStandIns standIns;
};

TEST_F(MediationStandInTest, InterstitialLoadsWhenFetchedShowsClicksClosesAndRefillsLater) {
  InitialiseIronSource();
  int loaded = 0, finished = 0, clicked = 0;
  std::vector<bool> shown;
  IS::OnIronSourceInterstitialLoaded().Subscribe([&] { ++loaded; });
  IS::OnIronSourceInterstitialShow().Subscribe([&](bool ok) { shown.push_back(ok); });
  IS::OnIronSourceInterstitialFinish().Subscribe([&] { ++finished; });
  IS::OnIronSourceInterstitialClicked().Subscribe([&] { ++clicked; });

  // Two seconds without a request. Had starting the SDK fetched an interstitial by itself, the
  // wait for the load below would end at once and fail the time check after it.
  StepSeconds(2.0);
  IS::ShowInterstitial();  // never fetched: nothing to show, and no event for that
  EXPECT_EQ(standIns.ironSource->Showing(), nullptr);
  double fetchedAt = Now();
  IS::RequestInterstitial();
  ASSERT_TRUE(StepUntil([&] { return loaded == 1; }));
  // The small tolerance absorbs rounding in the summed frame times.
  EXPECT_GE(Now() - fetchedAt, standIns.ironSource->Options().loadSeconds - 1e-6);
  ASSERT_TRUE(IS::IsInterstitialAvailable());

  IS::ShowInterstitial();
  desktop::AdOverlay* ad = standIns.ironSource->Showing();
  ASSERT_NE(ad, nullptr);
  // Showing uses up the loaded ad, so another needs a new request.
  EXPECT_FALSE(IS::IsInterstitialAvailable());
  engine::Transform* card = ad->GetGameObject()->GetTransform()->Find("Card");
  ASSERT_NE(card, nullptr);
  card->GetGameObject()->GetComponent<engine::ui::Button>()->Press();
  // The click and show events are awaited together, so their order does not matter.
  ASSERT_TRUE(StepUntil([&] { return clicked == 1 && shown.size() == 1; }));
  EXPECT_TRUE(shown[0]);
  EXPECT_FALSE(ad->CloseButton()->Interactable());  // an interstitial runs its countdown first
  ASSERT_TRUE(StepUntil([&] { return ad->CloseButton()->Interactable(); }));
  ad->CloseButton()->Press();
  double closedAt = Now();
  ASSERT_TRUE(StepUntil([&] { return finished == 1; }));

  IS::RequestInterstitial();
  ASSERT_TRUE(StepUntil([&] { return loaded == 2; }));
  // The request was made right after the close, yet the wait is measured from the close: the
  // refill time must pass first.
  EXPECT_GE(Now() - closedAt, standIns.ironSource->Options().refillSeconds - 1e-6);
}

TEST_F(MediationStandInTest, RewardedVideoClosedEarlyPaysNothingAndTheNextOneComesAfterTheRefill) {
  InitialiseIronSource();
  std::vector<bool> finished, shown;
  IS::OnIronSourceVideoFinish().Subscribe([&](bool watched) { finished.push_back(watched); });
  IS::OnIronSourceVideoShow().Subscribe([&](bool ok) { shown.push_back(ok); });
  EXPECT_FALSE(IS::IsVideoAvailable());
  // No request is made here: unlike the interstitial, a rewarded video is fetched by the start
  // itself.
  ASSERT_TRUE(StepUntil([] { return IS::IsVideoAvailable(); }));

  IS::ShowVideo();
  desktop::AdOverlay* ad = standIns.ironSource->Showing();
  ASSERT_NE(ad, nullptr);
  // One second is less than the video's length, so the close below counts as not watched.
  StepSeconds(1.0);
  ad->CloseButton()->Press();
  double closedAt = Now();
  ASSERT_TRUE(StepUntil([&] { return !finished.empty(); }));
  // Comparing the whole vector also proves that the event came just once.
  EXPECT_EQ(finished, std::vector<bool>{false});
  EXPECT_GE(Now() - closedAt, 0.05 - 1e-6);  // the dismiss callback's own delay
  EXPECT_EQ(shown, std::vector<bool>{true});

  EXPECT_FALSE(IS::IsVideoAvailable());
  // The next video also arrives without a request, but not before the refill time has passed since
  // the close.
  ASSERT_TRUE(StepUntil([] { return IS::IsVideoAvailable(); }));
  EXPECT_GE(Now() - closedAt, standIns.ironSource->Options().refillSeconds - 1e-6);

  IS::ShowVideo();
  ad = standIns.ironSource->Showing();
  ASSERT_NE(ad, nullptr);
  engine::Time::SetTimeScale(0.0f);  // a paused game: the video still plays on unscaled time
  // Waiting for the model to finish before closing is what turns the second result into true.
  ASSERT_TRUE(StepUntil([&] { return ad->Model().Finished(); }));
  ad->CloseButton()->Press();
  ASSERT_TRUE(StepUntil([&] { return finished.size() == 2; }));
  EXPECT_TRUE(finished[1]);
}

TEST_F(MediationStandInTest, OfferwallListsThreeOffersWhoseCompletionRaisesTheCreditTotal) {
  platform::GkIronSourceManager::SaveCredits(70);  // left from an earlier run
  InitialiseIronSource();
  std::vector<bool> initialised, shown;
  std::vector<int> credits;
  IS::OnIronSourceOfferwallInitialized().Subscribe([&](bool ok) { initialised.push_back(ok); });
  IS::OnIronSourceOfferwallShow().Subscribe([&](bool ok) { shown.push_back(ok); });
  IS::OnIronSourceOfferwallCreditsReceived().Subscribe([&](int c) { credits.push_back(c); });

  IS::ShowOfferwall();  // not initialised yet
  // The early call is not dropped: it is answered with a show event of false, while the start
  // reports true on its own event.
  ASSERT_TRUE(StepUntil([&] { return !initialised.empty() && !shown.empty(); }));
  EXPECT_EQ(shown, std::vector<bool>{false});
  EXPECT_EQ(initialised, std::vector<bool>{true});
  // Gives the first credit check time to run, so the empty list below means that it reported
  // nothing.
  StepSeconds(0.1);
  // The first check of the run takes the stand-in's total as the stored one.
  EXPECT_EQ(IS::CurrentReceivedCredits(), 0);
  EXPECT_TRUE(credits.empty());

  IS::ShowOfferwall();
  desktop::OfferwallOverlay* wall = standIns.ironSource->Offerwall();
  ASSERT_NE(wall, nullptr);
  ASSERT_EQ(wall->Offers().size(), 3u);
  for (auto* text : wall->GetGameObject()->GetComponentsInChildren<engine::ui::Text>())
    EXPECT_NE(text->GetText(), foundation::Lang::MISSING_TEXT_KEY) << "a caption without a phrase";
  wall->OfferButton(0)->Press();  // 50
  // The reported amount is the new total less the stored one: 50 - 0 = 50.
  ASSERT_TRUE(StepUntil([&] { return credits.size() == 1; }));
  EXPECT_EQ(credits, std::vector<int>{50});
  // Stores 0 + 50 = 50, so the next report is 80 - 50 = 30 and not the full 80.
  IS::SaveCredits(IS::CurrentReceivedCredits() + credits.back());
  wall->OfferButton(0)->Press();  // done already
  // The total of 80 checked below is 50 + 30; had the repeated press on the first offer paid
  // again, it would be 130.
  wall->OfferButton(1)->Press();  // 30
  ASSERT_TRUE(StepUntil([&] { return credits.size() == 2; }));
  EXPECT_EQ(credits.back(), 30);
  EXPECT_EQ(wall->TotalText(), "积分：80");
  EXPECT_EQ(standIns.ironSource->TotalCredits(), 80);
  IS::ReceiveCredits();  // without a save the same 30 are reported again
  ASSERT_TRUE(StepUntil([&] { return credits.size() == 3; }));
  EXPECT_EQ(credits.back(), 30);

  // Presses go to the offerwall, never to the game below it.
  auto* hit = engine::ui::UiSystem::Get().RaycastAll({20, 20});
  // The point lies near the screen's corner, where the full-screen backdrop has to catch the
  // press.
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetGameObject()->Name(), "Backdrop");
  wall->CloseButton()->Press();
  Step();
  EXPECT_EQ(standIns.ironSource->Offerwall(), nullptr);
  // The whole history holds two entries: the refused early call and the one real opening. Pressing
  // offers and closing added none.
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST_F(MediationStandInTest, IronSourceBannerLoadsShowsInsideTheSafeAreaFollowsResizesAndReportsClicks) {
  auto& s = platform::GkIronSourceSettings::Instance();
  // The fixture's modules leave the banner out, so it is added before the SDK starts.
  s.modules = s.modules | platform::IronSourceModule::Banner;
  s.isNeedUseSafeArea = true;
  s.bannerSettings.sizeType = platform::IronSourceBannerSizeType::Default;
  s.bannerSettings.position = platform::IronSourceBannerPosition::Bottom;
  engine::Screen::SetSafeArea({0, 120, 1080, 1680});  // a notch and a home bar
  std::vector<bool> loads;
  int clicks = 0;
  IS::OnIronSourceBannerDidLoad().Subscribe([&](bool ok) { loads.push_back(ok); });
  IS::OnIronSourceBannerClick().Subscribe([&] { ++clicks; });
  InitialiseIronSource();
  IS::ShowBanner();  // not loaded yet: the check says no
  ASSERT_TRUE(StepUntil([&] { return !loads.empty(); }));
  EXPECT_EQ(loads, std::vector<bool>{true});
  desktop::MediationBanner* banner = standIns.ironSource->Banner();
  ASSERT_NE(banner, nullptr);
  // The early ShowBanner was not remembered: loading alone leaves the banner hidden until it is
  // asked for again.
  EXPECT_FALSE(banner->Visible());

  IS::ShowBanner();
  Step();
  ASSERT_TRUE(banner->Visible());
  // Centred across the screen, x = (1080 - 960) / 2 = 60, and standing on the lower edge of the
  // safe area at y = 120.
  EXPECT_EQ(banner->PlacedRect(), (engine::Rect{60, 120, 960, 150}));  // 320 x 50 dp at 3 px per dp
  EXPECT_EQ(banner->LabelText(), "IronSource 320×50");

  engine::Screen::SetSize(1920, 1080);  // the window turned landscape
  engine::Screen::ClearSafeArea();
  // The new screen is picked up in a frame. The shorter side is still 1080, so the size stays 960
  // x 150, x becomes (1920 - 960) / 2 = 480, and y drops to 0 without a safe area.
  Step();
  EXPECT_EQ(banner->PlacedRect(), (engine::Rect{480, 0, 960, 150}));

  banner->ClickArea()->Press();
  ASSERT_TRUE(StepUntil([&] { return clicks == 1; }));
  IS::HideBanner();
  EXPECT_FALSE(banner->Visible());
}

TEST_F(MediationStandInTest, AdmobBannerLoadsMovesResizesFailsOnBadSizesAndReportsClicks) {
  auto& s = platform::GkAdmobSettings::Instance();
  s.appKey = "desktop";
  s.unitID = "banner";
  s.sizeTypeBanner = platform::BannerSize::kGADAdSizeBannerType;
  s.positionTypeBanner = platform::BannerPosition::Top;
  s.isTestDevicesNeeded = true;
  std::vector<bool> loads;
  int clicks = 0;
  GkAdmobManager::OnBannerLoad().Subscribe([&](bool ok) { loads.push_back(ok); });
  GkAdmobManager::OnBannerClick().Subscribe([&] { ++clicks; });
  GkAdmobManager::SetUserConsent(true);
  GkAdmobManager::Initialize();
  // Asked for before anything has loaded. Unlike the IronSource banner, this request is kept, and
  // the banner is visible below without a second call.
  GkAdmobManager::ShowBanner();
  EXPECT_FALSE(GkAdmobManager::IsBannerAvailable());
  ASSERT_TRUE(StepUntil([&] { return loads.size() == 1; }));
  EXPECT_TRUE(loads[0]);
  EXPECT_TRUE(GkAdmobManager::IsBannerAvailable());
  desktop::MediationBanner* banner = standIns.admob->Banner();
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(banner->Visible());
  // With no safe area set, the top banner ends at the screen's edge: y = 1920 - 150 = 1770.
  EXPECT_EQ(banner->PlacedRect(), (engine::Rect{60, 1770, 960, 150}));
  EXPECT_EQ(banner->LabelText(), "测试广告 · AdMob 320×50");

  GkAdmobManager::Resize(platform::BannerSize::kGADAdSizeLargeBannerType, platform::BannerPosition::BottomRight);
  EXPECT_FALSE(banner->Visible());  // a new size loads again
  ASSERT_TRUE(StepUntil([&] { return loads.size() == 2; }));
  EXPECT_TRUE(loads[1]);
  // 320 x 100 dp becomes 960 x 300 px, and the right edge puts x at 1080 - 960 = 120.
  EXPECT_EQ(banner->PlacedRect(), (engine::Rect{120, 0, 960, 300}));
  GkAdmobManager::SetPositionType(platform::BannerPosition::TopLeft);  // moving keeps it loaded
  EXPECT_TRUE(banner->Visible());
  // Read without a frame in between, so the move must already show here: y = 1920 - 300 = 1620.
  EXPECT_EQ(banner->PlacedRect(), (engine::Rect{0, 1620, 960, 300}));

  banner->ClickArea()->Press();
  ASSERT_TRUE(StepUntil([&] { return clicks == 1; }));

  // An invalid size still produces a load event, with false, and the banner that was showing is
  // gone.
  GkAdmobManager::Resize(platform::BannerSize::kGADAdSizeInvalidType);
  ASSERT_TRUE(StepUntil([&] { return loads.size() == 3; }));
  EXPECT_FALSE(loads[2]);
  EXPECT_FALSE(banner->Visible());
  EXPECT_FALSE(GkAdmobManager::IsBannerAvailable());
  EXPECT_TRUE(log.Contains("AdMob stand-in: the banner cannot load: no banner of size 9"));
}

TEST_F(MediationStandInTest, BadArgumentsFromTheGameSideAreLoggedAndAnswerNothing) {
  // Calls go straight to the Java bridge, because the managers would pass arguments of the right
  // shape.
  auto* java = platform::JavaBridge::Current();
  auto cls = java->FindClass("com.gkcore.GkIronSourceManager.GkIronSourceManager");
  java->CallStatic(cls, "GkIronSourceInit", {std::int32_t{3}}, platform::JavaType::Void);
  // One int where four are needed; the call before it has the right count but passes an int for a
  // String.
  java->CallStatic(cls, "GkIronSourceLoadBanner", {std::int32_t{1}}, platform::JavaType::Void);
  EXPECT_TRUE(log.Contains("IronSource stand-in: GkIronSourceInit needs (String); ignored"));
  EXPECT_TRUE(log.Contains("IronSource stand-in: GkIronSourceLoadBanner needs (int, int, int, int); ignored"));
  EXPECT_FALSE(standIns.ironSource->Initialised());
  auto admob = java->FindClass("com.gkcore.GkAdmobManager.GkAdmobManager");
  // The type and count are right here, but 7 is outside the accepted range and is refused like a
  // wrong shape.
  java->CallStatic(admob, "GkAdmobSetPosition", {std::int32_t{7}}, platform::JavaType::Void);
  EXPECT_TRUE(log.Contains("AdMob stand-in: GkAdmobSetPosition needs (int) from 0 to 5; ignored"));
  // Without an application key the SDK never starts, so nothing becomes available.
  platform::GkIronSourceSettings::Instance().appKey.clear();
  InitialiseIronSource();
  StepSeconds(3.0);
  EXPECT_FALSE(IS::IsVideoAvailable());
  EXPECT_TRUE(log.Contains("no application key"));
}

}  // namespace
