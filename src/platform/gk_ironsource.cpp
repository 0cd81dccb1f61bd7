/*
 * Links the Java ad wrapper to events the game can subscribe to, and keeps the offerwall credit
 * count. Initialize first hands Java a set of callbacks and then starts the SDK, so reports
 * arriving during start-up already have a receiver. Most callbacks pass through Relay, which moves
 * the report to the main thread and raises the matching event held in the per-runtime state.
 * Credit reports go through OnCreditsReceived instead, which compares them with a total kept in
 * the player preferences. The remaining calls are thin static calls into the Java class.
 */
#include "platform/gk_ironsource.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "platform/gk_android_callback.h"
#include "platform/gk_android_java.h"

namespace platform {

namespace {
// Lives as a module of the current runtime, so the consent flag and the subscriptions belong to
// one run. Subscribing does not depend on Initialize having been called.
struct IronSourceState {
  bool isConsentSpecified = false;
  SyncEvent<bool> interstitialShow;
  SyncEvent<> interstitialFinish;
  SyncEvent<> interstitialClicked;
  SyncEvent<> interstitialLoaded;
  SyncEvent<bool> videoShow;
  // Raised through the scheduler after kVideoDismissDelay, not through Relay like videoShow and
  // videoClicked.
  SyncEvent<bool> videoFinish;
  SyncEvent<> videoClicked;
  SyncEvent<bool> bannerDidLoad;
  SyncEvent<> bannerClick;
  SyncEvent<bool> offerwallShow;
  // Carries the credits gained since the stored total, not the total itself.
  SyncEvent<std::int32_t> offerwallCreditsReceived;
  SyncEvent<bool> offerwallInitialized;
};
IronSourceState& State() { return engine::Runtime::Current().Module<IronSourceState>(); }
using Java = GkAndroidJavaSingletone<GkIronSourceManager>;
using Manager = GkIronSourceManager;

// Any negative value selects the immediate branch of DynamicInvoke. With 0 the call would be
// handed to the main thread there and then once more by OnMainThread.
constexpr float kAtOnce = -1.0f;

// Delay -1: runs on the reporting Java thread, which hands the event to the main thread.
GkCallbackPtr Relay(const foundation::MainThread& main, SyncEvent<>& (*event)()) {
  // The accessor is kept, not the event itself, so the event is looked up in the runtime's state
  // at the moment it is raised.
  return GkAndroidJavaCallback::ProxyCallback(mediation::OnMainThread<>(main, [event] { event().Raise(); }), kAtOnce);
}
// Same route for events with a boolean; the accessor's type selects the overload.
GkCallbackPtr Relay(const foundation::MainThread& main, SyncEvent<bool>& (*event)()) {
  return GkAndroidJavaCallback::ProxyCallback(
      mediation::OnMainThread<bool>(main, [event](bool result) { event().Raise(result); }), kAtOnce);
}

// Truncated towards zero; a side that cannot be a banner's goes as the default 100.
std::int32_t CustomSide(float value, const char* axis) {
  // The range is tested before the cast, because converting NaN or an out-of-range float to an
  // integer is undefined. The upper limit is exclusive at 10001, so 10000.5 still truncates to
  // 10000; 320.7 gives 320, and 0.9 falls through to the default.
  if (std::isfinite(value) && value >= 1.0f && value < static_cast<float>(Manager::kMaxCustomBannerSide) + 1.0f)
    return static_cast<std::int32_t>(value);
  engine::Log::Warning(std::string("GkIronSource: the custom banner ") + axis + " " + std::to_string(value) +
                       " is not a banner size; 100 is used");
  return 100;
}

// Both ends are allowed: 0 and kMaxCreditTotal pass, -5 does not. The text in `what` begins the
// log message, as in "SaveCredits of -5 is not a credit total".
bool CreditTotalBelievable(std::int64_t total, const char* what) {
  if (total >= 0 && total <= Manager::kMaxCreditTotal) return true;
  engine::Log::Warning(std::string("GkIronSource: ") + what + " " + std::to_string(total) +
                       " is not a credit total; ignored");
  return false;
}
}  // namespace

void IronSourceBannerSettings::Fields(engine::FieldVisitor& v) {
  v("sizeType", sizeType);
  v("position", position);
  v("customBannerSize", customBannerSize);
}

// The quoted names identify the fields to the visitor, so renaming one also changes the name that
// settings data must use. bannerSettings brings its own nested list.
void GkIronSourceSettings::Fields(engine::FieldVisitor& v) {
  v("appKey", appKey);
  v("checkValidate", checkValidate);
  v("excludeFrameworks", excludeFrameworks);
  v("linkIronSourceFramework", linkIronSourceFramework);
  v("modules", modules);
  v("isNeedUseSafeArea", isNeedUseSafeArea);
  v("bannerSettings", bannerSettings);
  v("androidSettings", androidSettings);
}

void GkIronSourceManager::SetUserConsent(bool isConsentAvailable) {
  Java::CallStatic(METHOD_SET_USER_CONSENT, isConsentAvailable);
  // Set for a refusal as well as an agreement, and also when the Java call was skipped for want of
  // a class.
  State().isConsentSpecified = true;
}

bool GkIronSourceManager::IsConsentSpecified() { return State().isConsentSpecified; }

// The order matters: consent check, callbacks, SDK start, then the banner load and the optional
// integration check.
void GkIronSourceManager::Initialize() {
  if (!mediation::ConsentGiven(State().isConsentSpecified)) return;
  const foundation::MainThread main = foundation::MainThread::Current();

  // Java receives these by position: show, finish, clicked, loaded. Each group below has its own
  // order, so swapping two callbacks of the same form would compile and raise the wrong events.
  Java::CallStatic(METHOD_SET_INTERSTITIAL_CALLBACKS, Relay(main, &OnIronSourceInterstitialShow),
                   Relay(main, &OnIronSourceInterstitialFinish), Relay(main, &OnIronSourceInterstitialClicked),
                   Relay(main, &OnIronSourceInterstitialLoaded));
  // The dismiss goes through the main-thread hand-off and the scheduler by itself.
  auto videoDismiss = GkAndroidJavaCallback::ProxyCallback([](bool result) { OnIronSourceVideoFinish().Raise(result); },
                                                           kVideoDismissDelay);
  Java::CallStatic(METHOD_SET_VIDEO_CALLBACKS, Relay(main, &OnIronSourceVideoShow),
                   Relay(main, &OnIronSourceVideoClicked), videoDismiss);
  // An integer followed by a boolean, the "IZ" form: the reported total and whether this is the
  // first check.
  auto credits = GkAndroidJavaCallback::ProxyCallback(
      mediation::OnMainThread<std::int32_t, bool>(main, &GkIronSourceManager::OnCreditsReceived), kAtOnce);
  Java::CallStatic(METHOD_SET_OFFERWALL_CALLBACKS, Relay(main, &OnIronSourceOfferwallInitialized), credits,
                   Relay(main, &OnIronSourceOfferwallShow));
  Java::CallStatic(METHOD_SET_BANNER_CALLBACKS, Relay(main, &OnIronSourceBannerDidLoad),
                   Relay(main, &OnIronSourceBannerClick));

  const GkIronSourceSettings& settings = GkIronSourceSettings::Instance();
  Java::CallStatic(METHOD_INIT, settings.appKey);
  // The modules are bit flags. The default set is 1 | 2 = 3, and 3 & 4 is 0, so no banner is
  // loaded unless Banner is added.
  if (HasModule(settings.modules, IronSourceModule::Banner)) {
    const IronSourceBannerSettings& b = settings.bannerSettings;
    // Enums travel as their integer values, so those numbers are part of the agreement with Java.
    // The custom sides are checked and sent whatever the size type is, so a bad one logs a warning
    // even with Default.
    Java::CallStatic(METHOD_LOAD_BANNER, static_cast<std::int32_t>(b.sizeType),
                     CustomSide(b.customBannerSize.x, "width"), CustomSide(b.customBannerSize.y, "height"),
                     static_cast<std::int32_t>(b.position));
  }
  if (settings.checkValidate) Java::CallStatic(METHOD_VALIDATE_INTEGRATION);
}

// Asks Java first and does nothing on false. Without a bridge or class the question itself answers
// false, so the show call is not attempted. ShowInterstitial and ShowBanner work the same way.
void GkIronSourceManager::ShowVideo() {
  if (IsVideoAvailable()) Java::CallStatic(METHOD_SHOW_VIDEO);
}
void GkIronSourceManager::ShowInterstitial() {
  if (IsInterstitialAvailable()) Java::CallStatic(METHOD_SHOW_INTERSTITIAL);
}
void GkIronSourceManager::ShowBanner() {
  if (IsBannerAvailable()) Java::CallStatic(METHOD_SHOW_BANNER);
}
// The calls from here to ReceiveCredits go out without an availability check.
void GkIronSourceManager::HideBanner() { Java::CallStatic(METHOD_HIDE_BANNER); }
void GkIronSourceManager::ShowOfferwall() { Java::CallStatic(METHOD_SHOW_OFFERWALL); }
void GkIronSourceManager::RequestInterstitial() { Java::CallStatic(METHOD_FETCH_INTERSTITIAL); }
void GkIronSourceManager::ReceiveCredits() { Java::CallStatic(METHOD_RECEIVE_CREDITS); }
std::string GkIronSourceManager::GetVersion() { return Java::CallStatic<std::string>(METHOD_GET_VERSION); }
bool GkIronSourceManager::IsVideoAvailable() { return Java::CallStatic<bool>(METHOD_IS_VIDEO_AVAILABLE); }
bool GkIronSourceManager::IsInterstitialAvailable() { return Java::CallStatic<bool>(METHOD_IS_INTERSTITIAL_AVAILABLE); }
bool GkIronSourceManager::IsBannerAvailable() { return Java::CallStatic<bool>(METHOD_IS_BANNER_AVAILABLE); }

// A negative stored value is only read as 0, not rewritten, so the warning comes back on each read
// until a new total is stored.
std::int32_t GkIronSourceManager::CurrentReceivedCredits() {
  std::int32_t stored = foundation::CustomPlayerPrefs::GetInt(CURRENT_RECEIVED_CREDITS, 0);
  if (stored < 0) {
    engine::Log::Warning("GkIronSource: the stored credit total " + std::to_string(stored) + " is negative; read as 0");
    return 0;
  }
  return stored;
}

// Stores the value as given; SaveCredits and OnCreditsReceived do their range check before calling
// it.
void GkIronSourceManager::SetCurrentReceivedCredits(std::int32_t value) {
  // Saved at once: a total lost in a crash would pay its credits a second time.
  foundation::CustomPlayerPrefs::SetInt(CURRENT_RECEIVED_CREDITS, value, true);
}

// The amount replaces the total and is not added to it: with 100 stored, SaveCredits(150) leaves
// 150, not 250. It is not compared with the old total, so it can also lower it.
void GkIronSourceManager::SaveCredits(std::int32_t amount) {
  if (CreditTotalBelievable(amount, "SaveCredits of")) SetCurrentReceivedCredits(amount);
}

// Turns a running total into a gain. With 100 stored, a report of 150 raises 50 and leaves 100 in
// place, so another report of 150 raises 50 again until a new total is saved.
void GkIronSourceManager::OnCreditsReceived(std::int32_t totalCredits, bool isFirstCreditsCheck) {
  if (!CreditTotalBelievable(totalCredits, "the offerwall reported")) return;
  // The first check only sets the baseline: no event is raised, and the new total is taken even
  // when it is lower than the stored one.
  if (isFirstCreditsCheck) {
    SetCurrentReceivedCredits(totalCredits);
    return;
  }
  const std::int32_t stored = CurrentReceivedCredits();
  // An equal total passes this test and raises an event with 0.
  if (totalCredits < stored) {
    engine::Log::Warning("GkIronSource: the offerwall reported " + std::to_string(totalCredits) +
                         " credits, fewer than the " + std::to_string(stored) + " already counted; ignored");
    return;
  }
  // Cannot overflow: stored is at least 0 and no larger than totalCredits, which is at most
  // kMaxCreditTotal.
  OnIronSourceOfferwallCreditsReceived().Raise(totalCredits - stored);
}

// These accessors return references into the current runtime's state. Their plain function
// addresses are what Relay takes in Initialize.
SyncEvent<bool>& GkIronSourceManager::OnIronSourceInterstitialShow() { return State().interstitialShow; }
SyncEvent<>& GkIronSourceManager::OnIronSourceInterstitialFinish() { return State().interstitialFinish; }
SyncEvent<>& GkIronSourceManager::OnIronSourceInterstitialClicked() { return State().interstitialClicked; }
SyncEvent<>& GkIronSourceManager::OnIronSourceInterstitialLoaded() { return State().interstitialLoaded; }
SyncEvent<bool>& GkIronSourceManager::OnIronSourceVideoShow() { return State().videoShow; }
SyncEvent<bool>& GkIronSourceManager::OnIronSourceVideoFinish() { return State().videoFinish; }
SyncEvent<>& GkIronSourceManager::OnIronSourceVideoClicked() { return State().videoClicked; }
SyncEvent<bool>& GkIronSourceManager::OnIronSourceBannerDidLoad() { return State().bannerDidLoad; }
SyncEvent<>& GkIronSourceManager::OnIronSourceBannerClick() { return State().bannerClick; }
SyncEvent<bool>& GkIronSourceManager::OnIronSourceOfferwallShow() { return State().offerwallShow; }
SyncEvent<std::int32_t>& GkIronSourceManager::OnIronSourceOfferwallCreditsReceived() {
  return State().offerwallCreditsReceived;
}
SyncEvent<bool>& GkIronSourceManager::OnIronSourceOfferwallInitialized() { return State().offerwallInitialized; }

}  // namespace platform

// Pairs each size type with its text name. A new enumerator needs an entry here too; Java gets the
// number, not this name.
std::vector<std::pair<platform::IronSourceBannerSizeType, const char*>>
engine::EnumNames<platform::IronSourceBannerSizeType>::Get() {
  using T = platform::IronSourceBannerSizeType;
  return {{T::Default, "Default"},
          {T::Large, "Large"},
          {T::Rectangle, "Rectangle"},
          {T::Smart, "Smart"},
          {T::Custom, "Custom"}};
}

// The same table for banner positions, to be kept in step with its enum.
std::vector<std::pair<platform::IronSourceBannerPosition, const char*>>
engine::EnumNames<platform::IronSourceBannerPosition>::Get() {
  using T = platform::IronSourceBannerPosition;
  return {{T::Top, "Top"},           {T::Bottom, "Bottom"},         {T::TopLeft, "TopLeft"},
          {T::TopRight, "TopRight"}, {T::BottomLeft, "BottomLeft"}, {T::BottomRight, "BottomRight"}};
}
