// The desktop stand-in of the library's IronSource Java class: what the player would see
// of the SDK. Interstitials and rewarded videos are the publisher's ad overlay (countdown,
// close; a video closed early pays nothing), the offerwall lists three offers whose
// completion raises the credit total, and the banner is a strip of the loaded size at the
// loaded position (inside the safe area when GkIronSourceSettings says so).
//   auto ironSource = IronSourceStandIn::Create(options);  ironSource->Attach(java);
// Fill model: after GkIronSourceInit a video loads by itself and, after each close, loads
// again no earlier than `refillSeconds` later; an interstitial loads when fetched (the same
// refill rule), then reports "loaded"; the offerwall reports "initialised" and a first
// credit check (flagged first) once loaded. Shows without a ready ad, or while another ad is
// up, report present(false). Every callback leaves from the stand-in's thread.
// Does not do: real ads, a server-side credit ledger (the total lives for the run).
#pragma once

#include <memory>
#include <string>

#include "desktop/ad_fill.h"
#include "desktop/ad_overlay.h"
#include "desktop/desktop_java.h"
#include "desktop/mediation_banner.h"
#include "desktop/mediation_stand_in.h"
#include "desktop/offerwall_overlay.h"

namespace desktop {

class IronSourceStandIn final : public MediationStandIn, public std::enable_shared_from_this<IronSourceStandIn> {
 public:
  static constexpr const char* VERSION = "7.3.0 (desktop stand-in)";

  static std::shared_ptr<IronSourceStandIn> Create(MediationOptions options);
  // Puts the Java methods of GkIronSourceManager on `java` (which then keeps this).
  void Attach(DesktopJava& java);

  [[nodiscard]] bool Initialised() const { return initialised; }
  [[nodiscard]] bool ConsentGiven() const { return consent; }
  [[nodiscard]] AdOverlay* Showing() const { return showing.Get(); }
  [[nodiscard]] OfferwallOverlay* Offerwall() const { return offerwall.Get(); }
  [[nodiscard]] MediationBanner* Banner() const { return banner.Get(); }
  [[nodiscard]] int TotalCredits() const { return totalCredits; }

 private:
  explicit IronSourceStandIn(MediationOptions options);
  using Args = platform::JavaArgs;
  using Value = platform::JavaValue;

  Value SetUserConsent(const Args& a);
  Value SetInterstitialCallbacks(const Args& a);
  Value SetVideoCallbacks(const Args& a);
  Value SetOfferwallCallbacks(const Args& a);
  Value SetBannerCallbacks(const Args& a);
  Value Init(const Args& a);
  Value LoadBanner(const Args& a);
  Value ValidateIntegration(const Args& a);
  Value ShowVideo(const Args& a);
  Value ShowInterstitial(const Args& a);
  Value FetchInterstitial(const Args& a);
  Value ShowBanner(const Args& a);
  Value HideBanner(const Args& a);
  Value ShowOfferwall(const Args& a);
  Value ReceiveCredits(const Args& a);

  void Tick();
  [[nodiscard]] bool Busy() const { return showing || offerwall; }
  void ShowFullScreen(AdKind kind);
  void FullScreenClosed(AdKind kind);
  void CompleteOffer(int index);
  void RefreshBanner();

  bool consent = false;
  bool initialised = false;
  AdFill interstitial;
  AdFill video;
  AdFill bannerFill;
  bool offerwallReady = false;
  double offerwallReadyAt = 0.0;
  int totalCredits = 0;
  bool bannerWanted = false;
  BannerSpec bannerSpec;

  struct Callbacks {
    platform::JavaProxyPtr interstitialPresent, interstitialDismiss, interstitialClicked, interstitialLoaded;
    platform::JavaProxyPtr videoPresent, videoClicked, videoDismiss;
    platform::JavaProxyPtr offerwallInitialised, offerwallCredits, offerwallPresent;
    platform::JavaProxyPtr bannerDidLoad, bannerClick;
  } callbacks;

  engine::Ref<AdOverlay> showing;
  engine::Ref<OfferwallOverlay> offerwall;
  engine::Ref<MediationBanner> banner;
};

}  // namespace desktop
