/*
 * Drives the AdMob banner by static calls into the Java half and takes its click and load reports
 * back as events. The consent mark, the events and the current size and position share one module
 * of the current runtime. SetUserConsent has to come before Initialize, which registers the
 * callbacks, sends the test devices and then starts the SDK with the values from GkAdmobSettings.
 * The tables at the end pair the banner enums' values with their names.
 */
#include "platform/gk_admob.h"

#include "engine/core/runtime.h"
#include "platform/gk_android_callback.h"
#include "platform/gk_android_java.h"

namespace platform {

namespace {
struct AdmobState {
  BannerSize currentSizeType = BannerSize::kGADAdSizeBannerType;
  BannerPosition currentPositionType = BannerPosition::Bottom;
  bool isConsentSpecified = false;
  SyncEvent<> onBannerClick;
  SyncEvent<bool> onBannerLoad;
};
AdmobState& State() { return engine::Runtime::Current().Module<AdmobState>(); }
using Java = GkAndroidJavaSingletone<GkAdmobManager>;

// The enums cross to Java as plain integers, so their numbers must stay in step with the Java
// half: a large banner at the top goes as 1 and 0.
std::int32_t Int(BannerSize s) { return static_cast<std::int32_t>(s); }
std::int32_t Int(BannerPosition p) { return static_cast<std::int32_t>(p); }
}  // namespace

// Builds a new list on each call and does not remove duplicates: with two additional identifiers
// the 13 fixed ones grow to 15 entries.
JavaStringArray GkAdmobSettings::TestDevicesIDs() const {
  JavaStringArray ids(kTestDevicesIds.begin(), kTestDevicesIds.end());
  ids.insert(ids.end(), androidAdditionalTestDevicesIds.begin(), androidAdditionalTestDevicesIds.end());
  return ids;
}

// The fixed test devices are a constant and not visited here; only the additional ones are a
// stored field.
void GkAdmobSettings::Fields(engine::FieldVisitor& v) {
  v("appKey", appKey);
  v("unitID", unitID);
  v("positionTypeBanner", positionTypeBanner);
  v("sizeTypeBanner", sizeTypeBanner);
  v("isTestDevicesNeeded", isTestDevicesNeeded);
  v("androidAdditionalTestDevicesIds", androidAdditionalTestDevicesIds);
  v("isNeedUseViewConstraints", isNeedUseViewConstraints);
  v("additionalTestDevices", additionalTestDevices);
  v("appLovinSDKKey", appLovinSDKKey);
  v("isNeedInitializeAppLovinSDK", isNeedInitializeAppLovinSDK);
  v("linkAdMobFramework", linkAdMobFramework);
  v("linkAppLovinFramework", linkAppLovinFramework);
  v("menuUnitID", menuUnitID);
  v("inGameUnitID", inGameUnitID);
  v("androidSettings", androidSettings);
}

void GkAdmobManager::SetUserConsent(bool isConsentAvailable) {
  Java::CallStatic(METHOD_SET_USER_CONSENT, isConsentAvailable);
  // Set for false as well as true, and nothing in this code clears it again.
  State().isConsentSpecified = true;
}

bool GkAdmobManager::IsConsentSpecified() { return State().isConsentSpecified; }

void GkAdmobManager::Initialize() {
  if (!mediation::ConsentGiven(State().isConsentSpecified)) return;
  // Taken now, while Initialize runs on the main thread, because the reports arrive on a Java
  // thread. The event lookups inside the handlers need a current runtime, so they too must wait
  // until the main thread runs them.
  const foundation::MainThread main = foundation::MainThread::Current();
  // Delay -1: they run on the reporting Java thread, which hands the event over.
  auto click =
      GkAndroidJavaCallback::ProxyCallback(mediation::OnMainThread<>(main, [] { OnBannerClick().Raise(); }), -1.0f);
  auto load = GkAndroidJavaCallback::ProxyCallback(
      mediation::OnMainThread<bool>(main, [](bool result) { OnBannerLoad().Raise(result); }), -1.0f);
  // Goes out before METHOD_INIT, so that a load reported during the start already finds its
  // handler.
  Java::CallStatic(METHOD_REGISTER_CALLBACKS, click, load);

  const GkAdmobSettings& settings = GkAdmobSettings::Instance();
  // The list is sent even when isTestDevicesNeeded is false; the flag travels beside it.
  Java::CallStatic(METHOD_SET_TEST_DEVICES_IDS, settings.isTestDevicesNeeded, settings.TestDevicesIDs());
  // With the default settings the size goes as 0 and the position as 1. Neither is copied into the
  // module, so the Current getters do not reflect other configured values.
  Java::CallStatic(METHOD_INIT, settings.appKey, settings.unitID, Int(settings.sizeTypeBanner),
                   Int(settings.positionTypeBanner));
}

bool GkAdmobManager::IsBannerAvailable() { return Java::CallStatic<bool>(METHOD_IS_BANNER_AVAILABLE); }
void GkAdmobManager::ChangeUnitId(const std::string& unitId) { Java::CallStatic(METHOD_CHANGE_UNIT_ID, unitId); }
// The position comes from the module, which SetPositionType does not write: after
// SetPositionType(Top) this still sends Bottom, as 1.
void GkAdmobManager::Resize(BannerSize size) { Resize(size, CurrentPositionType()); }
void GkAdmobManager::Resize(BannerSize size, BannerPosition position) {
  Java::CallStatic(METHOD_RESIZE, Int(size), Int(position));
}
void GkAdmobManager::SetPositionType(BannerPosition position) { Java::CallStatic(METHOD_SET_POSITION, Int(position)); }
void GkAdmobManager::ShowBanner() { Java::CallStatic(METHOD_SHOW_BANNER); }
void GkAdmobManager::HideBanner() { Java::CallStatic(METHOD_HIDE_BANNER); }

BannerSize GkAdmobManager::CurrentSizeType() { return State().currentSizeType; }
BannerPosition GkAdmobManager::CurrentPositionType() { return State().currentPositionType; }

// The reference points into the current runtime's module, so fetch it again after a change of
// runtime instead of keeping it.
SyncEvent<>& GkAdmobManager::OnBannerClick() { return State().onBannerClick; }
SyncEvent<bool>& GkAdmobManager::OnBannerLoad() { return State().onBannerLoad; }

}  // namespace platform

// Written by hand and covering all ten sizes; a size added to the enum needs its own entry here.
std::vector<std::pair<platform::BannerSize, const char*>> engine::EnumNames<platform::BannerSize>::Get() {
  using T = platform::BannerSize;
  return {{T::kGADAdSizeBannerType, "kGADAdSizeBannerType"},
          {T::kGADAdSizeLargeBannerType, "kGADAdSizeLargeBannerType"},
          {T::kGADAdSizeMediumRectangleType, "kGADAdSizeMediumRectangleType"},
          {T::kGADAdSizeFullBannerType, "kGADAdSizeFullBannerType"},
          {T::kGADAdSizeLeaderboardType, "kGADAdSizeLeaderboardType"},
          {T::kGADAdSizeSkyscraperType, "kGADAdSizeSkyscraperType"},
          {T::kGADAdSizeSmartBannerPortraitType, "kGADAdSizeSmartBannerPortraitType"},
          {T::kGADAdSizeSmartBannerLandscapeType, "kGADAdSizeSmartBannerLandscapeType"},
          {T::kGADAdSizeFluidType, "kGADAdSizeFluidType"},
          {T::kGADAdSizeInvalidType, "kGADAdSizeInvalidType"}};
}

// Covers all six positions, and a new one has to be added here too.
std::vector<std::pair<platform::BannerPosition, const char*>> engine::EnumNames<platform::BannerPosition>::Get() {
  using T = platform::BannerPosition;
  return {{T::Top, "Top"},           {T::Bottom, "Bottom"},         {T::TopLeft, "TopLeft"},
          {T::TopRight, "TopRight"}, {T::BottomLeft, "BottomLeft"}, {T::BottomRight, "BottomRight"}};
}
