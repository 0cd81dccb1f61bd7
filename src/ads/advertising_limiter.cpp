/*
 * Keeps two ad timestamps in the preference store, renews the interstitial one when both are old
 * enough, and requests an interstitial when a component is enabled. The two halves share no state:
 * ADShow goes straight to the bridge without reading the stamps.
 */
#include "ads/advertising_limiter.h"

#include <functional>

#include "ads/ads_manager_info.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/prefs/custom_player_prefs.h"

namespace ads {

namespace {
double SecondsSince(engine::DateTime then) {
  return static_cast<double>(engine::DateTime::Now().ticks - then.ticks) / engine::DateTime::TicksPerSecond;
}

// The one empty callback every ADShow shares.
struct ADShowModule {
  // A callable that does nothing, not an empty std::function, so the bridge counts the request as
  // pending until it is answered or replaced.
  std::function<void()> emptyCallback = [] {};
};
}  // namespace

engine::DateTime AdvertisingLimiter::LastVideoWatchTime() {
  return foundation::CustomPlayerPrefs::GetDateTime(LAST_VIDEO_WATCH_TIME);
}
void AdvertisingLimiter::SetLastVideoWatchTime(engine::DateTime value) {
  foundation::CustomPlayerPrefs::SetDateTime(LAST_VIDEO_WATCH_TIME, value, false);
}
engine::DateTime AdvertisingLimiter::LastInterstitialWatchTime() {
  return foundation::CustomPlayerPrefs::GetDateTime(LAST_INTERSTITIAL_WATCH_TIME);
}
void AdvertisingLimiter::SetLastInterstitialWatchTime(engine::DateTime value) {
  foundation::CustomPlayerPrefs::SetDateTime(LAST_INTERSTITIAL_WATCH_TIME, value, false);
}

void AdvertisingLimiter::RenewInterstitialSlot() {
  // At 59.9 s after a video this returns; at exactly 60 s the comparison is false and the
  // interstitial check follows.
  if (SecondsSince(LastVideoWatchTime()) < INTERSTITIAL_AFTER_VIDEO_DELAY) return;
  if (SecondsSince(LastInterstitialWatchTime()) < INTERSTITIAL_DELAY) return;
  SetLastInterstitialWatchTime(engine::DateTime::Now());
}

void ADShow::OnEnable() {
  AdsManagerInfo* bridge = AdsManagerInfo::Instance();
  if (!bridge) {
    engine::Log::Warning("ADShow: no AdsManagerInfo in the scene; no interstitial requested");
    return;
  }
  bridge->AddInsertScreenAds(engine::Runtime::Current().Module<ADShowModule>().emptyCallback);
}

}  // namespace ads
