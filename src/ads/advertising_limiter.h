// Ad timing record and the interstitial trigger component.
//   AdvertisingLimiter::RenewInterstitialSlot();  // the result screen's plain collect
//   go->AddComponent<ADShow>();                   // an interstitial each time go becomes active
// The record keeps, in the preference store, when the player last watched a rewarded video
// and an interstitial (local wall-clock time); renewing the slot only stamps the time, it
// requests no ad. A clock set back before a stamp makes the elapsed time negative, so the
// stamp is renewed once the clock passes it by the delay again.
// Does not do: gate any ad request (every placement asks each time it fires).
#pragma once

#include "engine/core/clock.h"
#include "engine/core/object.h"

namespace ads {

class AdvertisingLimiter {
 public:
  static constexpr float INTERSTITIAL_DELAY = 60.0f;              // seconds
  static constexpr float INTERSTITIAL_AFTER_VIDEO_DELAY = 60.0f;  // seconds
  static constexpr const char* LAST_VIDEO_WATCH_TIME = "last_video_watch_time";
  static constexpr const char* LAST_INTERSTITIAL_WATCH_TIME = "last_interstitial_watch_time";

  // The stored times; the minimum date when never written. Writes do not save at once.
  [[nodiscard]] static engine::DateTime LastVideoWatchTime();
  static void SetLastVideoWatchTime(engine::DateTime value);
  [[nodiscard]] static engine::DateTime LastInterstitialWatchTime();
  static void SetLastInterstitialWatchTime(engine::DateTime value);

  // Stamps the interstitial time when 60 s (inclusive) have passed since the last video
  // and since the last interstitial.
  static void RenewInterstitialSlot();
};

// Requests an interstitial whenever its object becomes active (or it is enabled).
class ADShow final : public engine::Behaviour {
  PINATA_TYPE(ADShow)
 public:
  void OnEnable() override;
};

}  // namespace ads
