/*
 * Checks when RenewInterstitialSlot moves the stored interstitial stamp, with the fixture's clock
 * advanced by hand. Tests read the stamp back, where zero ticks means none was ever taken, and
 * compare it with an earlier reading or with the current time. A last test leaves the limiter
 * aside and follows ADShow through the bridge to the recorded Java calls.
 */
#include "ads/advertising_limiter.h"

#include <gtest/gtest.h>

#include "ads_test_fixture.h"
#include "foundation/prefs/custom_player_prefs.h"

namespace {

using ads::AdvertisingLimiter;

class LimiterTest : public ads_testing::AdsTest {};

TEST_F(LimiterTest, FreshInstallStampsTheFirstCollect) {
  EXPECT_FALSE(foundation::CustomPlayerPrefs::HasKey("last_interstitial_watch_time"));
  EXPECT_EQ(AdvertisingLimiter::LastInterstitialWatchTime().ticks, 0);
  AdvertisingLimiter::RenewInterstitialSlot();
  EXPECT_EQ(AdvertisingLimiter::LastInterstitialWatchTime(), engine::DateTime::Now());
  EXPECT_FALSE(foundation::CustomPlayerPrefs::HasKey("last_video_watch_time"));
}

struct StepCase {
  const char* name;
  double secondsLater;  // after the first stamp
  bool renewed;
};

class SecondCollect : public LimiterTest, public ::testing::WithParamInterface<StepCase> {};

// The delay is 60 s and its end counts: at 59.9 s the first stamp stays, at 60.0 s it becomes the
// current time.
TEST_P(SecondCollect, RenewsOnlyAfterTheDelay) {
  AdvertisingLimiter::RenewInterstitialSlot();
  engine::DateTime first = AdvertisingLimiter::LastInterstitialWatchTime();
  Clock().AdvanceSeconds(GetParam().secondsLater);
  AdvertisingLimiter::RenewInterstitialSlot();
  engine::DateTime now = engine::DateTime::Now();
  EXPECT_EQ(AdvertisingLimiter::LastInterstitialWatchTime(), GetParam().renewed ? now : first);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondCollect,
                         ::testing::Values(StepCase{"Within", 59.9, false}, StepCase{"Exactly", 60.0, true},
                                           StepCase{"After", 600.0, true}, StepCase{"ClockSetBack", -3600.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LimiterTest, ClockSetBackRenewsOnceItPassesTheStampByTheDelay) {
  AdvertisingLimiter::RenewInterstitialSlot();
  engine::DateTime stamp = AdvertisingLimiter::LastInterstitialWatchTime();
  Clock().AdvanceSeconds(-100);
  AdvertisingLimiter::RenewInterstitialSlot();
  // The clock is now at -100 + 159 = 59 s from the stamp, so the early call at -100 s must not
  // have moved it.
  Clock().AdvanceSeconds(159);  // 59 s past the stamp
  AdvertisingLimiter::RenewInterstitialSlot();
  EXPECT_EQ(AdvertisingLimiter::LastInterstitialWatchTime(), stamp);
  Clock().AdvanceSeconds(1);
  AdvertisingLimiter::RenewInterstitialSlot();
  EXPECT_EQ(AdvertisingLimiter::LastInterstitialWatchTime(), engine::DateTime::Now());
}

TEST_F(LimiterTest, RecentVideoHoldsTheSlot) {
  // There is no interstitial stamp yet, so the video watched 30 s ago is the sole reason for the
  // refusal.
  AdvertisingLimiter::SetLastVideoWatchTime(engine::DateTime::Now().AddSeconds(-30));
  AdvertisingLimiter::RenewInterstitialSlot();
  EXPECT_EQ(AdvertisingLimiter::LastInterstitialWatchTime().ticks, 0);
}

TEST_F(LimiterTest, ADShowRequestsAnInterstitialEachTimeItsObjectIsEnabled) {
  MakeBridge();
  engine::GameObject* go = engine::GameObject::Create("Panel");
  // The panel is already active, so adding the component is the first enable; the two later
  // activations make three messages.
  go->AddComponent<ads::ADShow>();
  go->SetActive(false);
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(Sent(), (std::vector<std::string>(3, R"({"cmd":"7"})")));
}

}  // namespace
