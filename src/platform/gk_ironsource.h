// The IronSource mediation wrapper of the in-house library: initialises the SDK in the
// library's Java half, registers its interstitial, video, offerwall and banner callbacks,
// re-raises them as events, and offers show, hide and availability calls.
//   GkIronSourceManager::SetUserConsent(true);
//   GkIronSourceManager::Initialize();          // settings: assets/Resources/GkIronSourceSettings.json
//   GkIronSourceManager::OnIronSourceVideoFinish().Subscribe([](bool watched) { ... });
//   GkIronSourceManager::ShowVideo();           // only when the SDK has one
// Events are raised on the main thread: the callbacks hand them over from the Java thread
// (the video dismiss after 0.05 s of unscaled time, the others in the next frame).
// Offerwall credits: the first report of a run stores the total; later reports raise the
// difference to the stored total, which only SaveCredits changes. A total that is negative,
// above kMaxCreditTotal or below the stored total is logged and ignored.
// Does not do: serve the game's ads (those go through the publisher bridge); only the
// library's test screen (the "Mediation" debug page) drives it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/fields.h"
#include "foundation/settings_singleton.h"
#include "platform/mediation.h"
#include "platform/sync_event.h"

namespace platform {

// Ad kinds in use (flags).
enum class IronSourceModule : std::int32_t { RewardedVideo = 1, Interstitial = 2, Banner = 4, Offerwall = 8 };
[[nodiscard]] constexpr IronSourceModule operator|(IronSourceModule a, IronSourceModule b) {
  return static_cast<IronSourceModule>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
[[nodiscard]] constexpr bool HasModule(IronSourceModule set, IronSourceModule m) {
  return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(m)) != 0;
}

enum class IronSourceBannerSizeType : std::int32_t { Default = 0, Large = 1, Rectangle = 2, Smart = 3, Custom = 4 };
enum class IronSourceBannerPosition : std::int32_t {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5
};

struct IronSourceBannerSettings {
  IronSourceBannerSizeType sizeType = IronSourceBannerSizeType::Default;
  IronSourceBannerPosition position = IronSourceBannerPosition::Top;
  engine::Vector2 customBannerSize{100.0f, 100.0f};  // dp, used with Custom
  void Fields(engine::FieldVisitor& v);
};

class GkIronSourceSettings : public foundation::SettingsSingleton<GkIronSourceSettings> {
  PINATA_TYPE(GkIronSourceSettings)
 public:
  // Adapter names a build may include.
  struct IronSourceAdapters {
    static constexpr const char* AdMob = "AdMobAdapter";
    static constexpr const char* AppLovin = "AppLovinAdapter";
    static constexpr const char* Chartboost = "ChartboostAdapter";
    static constexpr const char* Facebook = "FacebookAdapter";
    static constexpr const char* Tapjoy = "TapjoyAdapter";
    static constexpr const char* Vungle = "VungleAdapter";
    static constexpr const char* EngineAds = "EngineAdsAdapter";  // the engine maker's own network
  };

  std::string appKey;  // never logged
  bool checkValidate = false;
  std::vector<std::string> excludeFrameworks;
  bool linkIronSourceFramework = true;
  IronSourceModule modules = IronSourceModule::RewardedVideo | IronSourceModule::Interstitial;
  bool isNeedUseSafeArea = true;
  IronSourceBannerSettings bannerSettings;
  GkAndroidBuildSettings androidSettings;

  void Fields(engine::FieldVisitor& v) override;
};

class GkIronSourceManager {
 public:
  static constexpr std::string_view kJavaClassName = "GkIronSourceManager";
  static constexpr const char* CURRENT_RECEIVED_CREDITS = "current_received_credits";
  // Credit totals above this are not believed.
  static constexpr std::int32_t kMaxCreditTotal = 1'000'000'000;
  // A custom banner side outside [1, kMaxCustomBannerSide] dp is replaced by 100.
  static constexpr std::int32_t kMaxCustomBannerSide = 10'000;
  static constexpr float kVideoDismissDelay = 0.05f;

  static constexpr const char* METHOD_SET_USER_CONSENT = "GkIronSourceSetUserConsent";
  static constexpr const char* METHOD_SET_INTERSTITIAL_CALLBACKS = "GkIronSourceSetInterstitialCallbacks";
  static constexpr const char* METHOD_SET_VIDEO_CALLBACKS = "GkIronSourceSetVideoCallbacks";
  static constexpr const char* METHOD_SET_OFFERWALL_CALLBACKS = "GkIronSourceSetOfferwallCallbacks";
  static constexpr const char* METHOD_SET_BANNER_CALLBACKS = "GkIronSourceSetBannerCallbacks";
  static constexpr const char* METHOD_INIT = "GkIronSourceInit";
  static constexpr const char* METHOD_LOAD_BANNER = "GkIronSourceLoadBanner";
  static constexpr const char* METHOD_VALIDATE_INTEGRATION = "GkIronSourceValidateIntegration";
  static constexpr const char* METHOD_IS_VIDEO_AVAILABLE = "GkIronSourceIsVideoAvailable";
  static constexpr const char* METHOD_SHOW_VIDEO = "GkIronSourceShowVideoAd";
  static constexpr const char* METHOD_IS_INTERSTITIAL_AVAILABLE = "GkIronSourceIsInterstitialAvailable";
  static constexpr const char* METHOD_SHOW_INTERSTITIAL = "GkIronSourceShowInterstitial";
  static constexpr const char* METHOD_IS_BANNER_AVAILABLE = "GkIronSourceIsBannerAvailable";
  static constexpr const char* METHOD_SHOW_BANNER = "GkIronSourceShowBanner";
  static constexpr const char* METHOD_HIDE_BANNER = "GkIronSourceHideBanner";
  static constexpr const char* METHOD_SHOW_OFFERWALL = "GkIronSourceShowOfferwall";
  static constexpr const char* METHOD_FETCH_INTERSTITIAL = "GkIronSourceFetchInterstitial";
  static constexpr const char* METHOD_RECEIVE_CREDITS = "GkIronSourceReceiveCredits";
  static constexpr const char* METHOD_GET_VERSION = "GkIronSourceGetVersion";

  // Sends the consent and remembers that it was given (its value does not matter).
  static void SetUserConsent(bool isConsentAvailable);
  [[nodiscard]] static bool IsConsentSpecified();
  // Before SetUserConsent: logs the error and quits, sending nothing.
  static void Initialize();

  static void ShowVideo();
  static void ShowInterstitial();
  static void ShowBanner();
  static void HideBanner();
  static void ShowOfferwall();
  static void RequestInterstitial();
  static void ReceiveCredits();
  [[nodiscard]] static std::string GetVersion();
  [[nodiscard]] static bool IsVideoAvailable();
  [[nodiscard]] static bool IsInterstitialAvailable();
  [[nodiscard]] static bool IsBannerAvailable();
  [[nodiscard]] static bool IsOfferwallAvailable() { return true; }

  // The stored credit total (0 when never stored; a negative stored value reads as 0).
  [[nodiscard]] static std::int32_t CurrentReceivedCredits();
  static void SetCurrentReceivedCredits(std::int32_t value);
  // Stores `amount` as the total; a negative or absurd amount is logged and ignored.
  static void SaveCredits(std::int32_t amount);

  // What the credits callback does on the main thread (public for the tests of the rule).
  static void OnCreditsReceived(std::int32_t totalCredits, bool isFirstCreditsCheck);

  [[nodiscard]] static SyncEvent<bool>& OnIronSourceInterstitialShow();
  [[nodiscard]] static SyncEvent<>& OnIronSourceInterstitialFinish();
  [[nodiscard]] static SyncEvent<>& OnIronSourceInterstitialClicked();
  [[nodiscard]] static SyncEvent<>& OnIronSourceInterstitialLoaded();
  [[nodiscard]] static SyncEvent<bool>& OnIronSourceVideoShow();
  [[nodiscard]] static SyncEvent<bool>& OnIronSourceVideoFinish();
  [[nodiscard]] static SyncEvent<>& OnIronSourceVideoClicked();
  [[nodiscard]] static SyncEvent<bool>& OnIronSourceBannerDidLoad();
  [[nodiscard]] static SyncEvent<>& OnIronSourceBannerClick();
  [[nodiscard]] static SyncEvent<bool>& OnIronSourceOfferwallShow();
  [[nodiscard]] static SyncEvent<std::int32_t>& OnIronSourceOfferwallCreditsReceived();
  [[nodiscard]] static SyncEvent<bool>& OnIronSourceOfferwallInitialized();
};

}  // namespace platform

template <>
struct engine::EnumNames<platform::IronSourceBannerSizeType> {
  static std::vector<std::pair<platform::IronSourceBannerSizeType, const char*>> Get();
};
template <>
struct engine::EnumNames<platform::IronSourceBannerPosition> {
  static std::vector<std::pair<platform::IronSourceBannerPosition, const char*>> Get();
};
