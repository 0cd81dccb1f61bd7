// The AdMob banner wrapper of the in-house library: registers the banner callbacks, passes
// the test-device identifiers, initialises the SDK in the library's Java half with the
// application key and banner unit, and shows, hides, resizes and moves the banner.
//   GkAdmobManager::SetUserConsent(false);   // only the call matters, not its value
//   GkAdmobManager::Initialize();            // settings: assets/Resources/GkAdmobSettings.json
//   GkAdmobManager::Resize(BannerSize::kGADAdSizeLargeBannerType, BannerPosition::Top);
// OnBannerClick and OnBannerLoad are raised on the main thread in the frame after Java
// reports. CurrentSizeType and CurrentPositionType keep their start values (banner,
// bottom): Resize(size) therefore always sends Bottom; Resize(size, position) moves too.
// Does not do: interstitials or videos, or any ad of the game (the publisher bridge serves
// those); only the library's test screen drives it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/fields.h"
#include "foundation/settings_singleton.h"
#include "platform/java_bridge.h"
#include "platform/mediation.h"
#include "platform/sync_event.h"

namespace platform {

enum class BannerSize : std::int32_t {
  kGADAdSizeBannerType = 0,
  kGADAdSizeLargeBannerType = 1,
  kGADAdSizeMediumRectangleType = 2,
  kGADAdSizeFullBannerType = 3,
  kGADAdSizeLeaderboardType = 4,
  kGADAdSizeSkyscraperType = 5,
  kGADAdSizeSmartBannerPortraitType = 6,
  kGADAdSizeSmartBannerLandscapeType = 7,
  kGADAdSizeFluidType = 8,
  kGADAdSizeInvalidType = 9,
};

enum class BannerPosition : std::int32_t {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5
};

class GkAdmobSettings : public foundation::SettingsSingleton<GkAdmobSettings> {
  PINATA_TYPE(GkAdmobSettings)
 public:
  // The library's own test devices; always sent before the additional ones.
  static constexpr std::array<const char*, 13> kTestDevicesIds = {
      "B88AA940570711199B6A9635C4522B1D", "9205B261DA21A523D33717E7C02F6D37", "1ECCD00E7F82DF91120DC67C13541A6E",
      "98C667F186918A693F166D461E603429", "0BCDE620A53083403BD4AF6CABC504D1", "FC266C84FC77CEA0AED03BC7507B45F3",
      "C43B25BC025550A3A52B167E506FA151", "E037CAEEBB25E96E6319662E2A728B3C", "857422062E15EC641DCAA99291058A74",
      "40FBE0CE01B3140A5267BA71F6F2155F", "2D8EBB7C480B636390970783EB85A8B7", "C65022EFDFEA5C749C8286F44F6D1E56",
      "5A388998AA9411170280920E26894AE1"};

  // Used at run time on Android.
  std::string appKey;  // never logged
  std::string unitID;
  BannerPosition positionTypeBanner = BannerPosition::Bottom;
  BannerSize sizeTypeBanner = BannerSize::kGADAdSizeBannerType;
  bool isTestDevicesNeeded = false;
  std::vector<std::string> androidAdditionalTestDevicesIds;
  // Other platforms and the build.
  bool isNeedUseViewConstraints = true;
  std::vector<std::string> additionalTestDevices;
  std::string appLovinSDKKey;
  bool isNeedInitializeAppLovinSDK = false;
  bool linkAdMobFramework = true;
  bool linkAppLovinFramework = false;
  std::string menuUnitID;
  std::string inGameUnitID;
  GkAndroidBuildSettings androidSettings;

  // The fixed list followed by androidAdditionalTestDevicesIds.
  [[nodiscard]] JavaStringArray TestDevicesIDs() const;
  void Fields(engine::FieldVisitor& v) override;
};

class GkAdmobManager {
 public:
  static constexpr std::string_view kJavaClassName = "GkAdmobManager";
  static constexpr const char* METHOD_SET_USER_CONSENT = "GkAdmobSetUserConsent";
  static constexpr const char* METHOD_REGISTER_CALLBACKS = "GkAdmobRegisterCallbacks";
  static constexpr const char* METHOD_SET_TEST_DEVICES_IDS = "GkAdmobSetTestDevicesIDs";
  static constexpr const char* METHOD_INIT = "GkAdmobInit";
  static constexpr const char* METHOD_IS_BANNER_AVAILABLE = "GkAdmobIsBannerAvalaible";
  static constexpr const char* METHOD_CHANGE_UNIT_ID = "GkAdmobChangeUnitId";
  static constexpr const char* METHOD_RESIZE = "GkAdmobResize";
  static constexpr const char* METHOD_SET_POSITION = "GkAdmobSetPosition";
  static constexpr const char* METHOD_SHOW_BANNER = "GkAdmobShowBanner";
  static constexpr const char* METHOD_HIDE_BANNER = "GkAdmobHideBanner";

  static void SetUserConsent(bool isConsentAvailable);
  [[nodiscard]] static bool IsConsentSpecified();
  // Before SetUserConsent: logs the error and quits, sending nothing.
  static void Initialize();

  [[nodiscard]] static bool IsBannerAvailable();
  static void ChangeUnitId(const std::string& unitId);
  // Sends CurrentPositionType with the size.
  static void Resize(BannerSize size);
  static void Resize(BannerSize size, BannerPosition position);
  static void SetPositionType(BannerPosition position);
  static void ShowBanner();
  static void HideBanner();

  [[nodiscard]] static BannerSize CurrentSizeType();
  [[nodiscard]] static BannerPosition CurrentPositionType();

  [[nodiscard]] static SyncEvent<>& OnBannerClick();
  [[nodiscard]] static SyncEvent<bool>& OnBannerLoad();
};

}  // namespace platform

template <>
struct engine::EnumNames<platform::BannerSize> {
  static std::vector<std::pair<platform::BannerSize, const char*>> Get();
};
template <>
struct engine::EnumNames<platform::BannerPosition> {
  static std::vector<std::pair<platform::BannerPosition, const char*>> Get();
};
