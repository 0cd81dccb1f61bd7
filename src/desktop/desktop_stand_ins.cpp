#include "desktop/desktop_stand_ins.h"

#include "desktop/ad_overlay.h"
#include "desktop/camera_shake.h"
#include "desktop/java_args.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/registry.h"
#include "platform/device_managers.h"
#include "platform/gk_activity.h"
#include "platform/gk_android_java.h"
#include "platform/vibration.h"

namespace desktop {

namespace {
using platform::JavaArgs;
using platform::JavaValue;

void AddGkActivity(DesktopJava& java) {
  const std::string cls = platform::GkAndroidJavaSingletone<platform::GkActivity>::ClassName();
  java.OnStatic(cls, platform::GkActivity::METHOD_IS_NEED_TO_UPDATE, [](const JavaArgs&) { return JavaValue(false); });
  java.OnStatic(cls, platform::GkActivity::METHOD_SET_DEBUG_ENABLE, [](const JavaArgs& a) {
    bool on = false;
    if (JavaArg(a, 0, on)) engine::Log::Debug(std::string("GkActivity: debug ") + (on ? "on" : "off"));
    return JavaValue{};
  });
  java.OnStatic(cls, platform::GkActivity::METHOD_SHOW_TOAST, [](const JavaArgs& a) {
    std::string text;
    // The result is ignored on purpose: with a missing or non-string argument the text stays empty
    // and the toast is still logged.
    JavaArg(a, 0, text);
    engine::Log::Info("Toast: " + text);
    return JavaValue{};
  });
  java.OnStatic(cls, platform::GkActivity::METHOD_SHOW_POPUP, [](const JavaArgs& a) {
    std::string title;
    JavaArg(a, 0, title);
    // Only the first argument is read; the others are ignored.
    engine::Log::Info("Popup (no system popups on this build): " + title);
    return JavaValue{};
  });
}

void AddGkVibration(DesktopJava& java) {
  const std::string cls = platform::GkAndroidJavaSingletone<platform::GkVibrationManager>::ClassName();
  java.OnStatic(cls, platform::GkVibrationManager::METHOD_PLAY_VIBRATION, [](const JavaArgs& a) {
    std::int64_t ms = 0;
    std::int32_t amplitude = 0;
    bool low = false;
    // The types must match exactly, since std::get_if does not convert: a 32-bit integer given as
    // the milliseconds is refused, not widened.
    if (a.size() != 3 || !JavaArg(a, 0, ms) || !JavaArg(a, 1, amplitude) || !JavaArg(a, 2, low)) {
      engine::Log::Warning("GkVibration: PlayVibration needs (long, int, boolean); ignored");
      return JavaValue{};
    }
    PlayDesktopVibration(ms, amplitude, low);
    return JavaValue{};
  });
}
}  // namespace

DesktopStandIns InstallDesktopStandIns(PublisherOptions publisherOptions, EeaOptions eea) {
  DesktopStandIns s;
  s.java = std::make_shared<DesktopJava>();
  // Filled before `publisherOptions` is moved into the publisher below; read afterwards, the
  // options would be in a moved-from state.
  MediationOptions mediation;
  mediation.interstitialSeconds = publisherOptions.interstitialSeconds;
  mediation.rewardedSeconds = publisherOptions.rewardedSeconds;
  mediation.autoClose = publisherOptions.autoClose;
  s.publisher = PublisherActivity::Create(std::move(publisherOptions));
  // Attach's result becomes the static field that GetStatic returns to code asking the player
  // class for its current activity.
  s.java->SetStaticField(platform::kEnginePlayerClass, platform::kCurrentActivityField, s.publisher->Attach(*s.java));
  AddGkActivity(*s.java);
  AddGkVibration(*s.java);
  s.promo = PromoFetcherStandIn::Create({});
  s.promo->Attach(*s.java);
  s.ironSource = IronSourceStandIn::Create(mediation);
  s.ironSource->Attach(*s.java);
  s.admob = AdmobStandIn::Create(mediation);
  s.admob->Attach(*s.java);
  s.reminders = LocalNotificationStandIn::Create(*s.java);
  EeaStandIn::Attach(*s.java, eea);
  s.device = DesktopDeviceServices::Install();
  // The handler captures nothing, so it does not depend on how long the returned struct lives.
  platform::GkInternetReachabilityManager::OnInternetReachabilityChanged().Subscribe([](engine::NetworkReachability r) {
    engine::Log::Info(std::string("Reachability: ") +
                      (r == engine::NetworkReachability::NotReachable ? "no network"
                       : r == engine::NetworkReachability::ReachableViaCarrierDataNetwork ? "carrier data network"
                                                                                          : "local area network"));
  });
  (void)engine::Runtime::Current().Module<MemoryWatcher>();
  // Constructing the loader starts no threads; it only stores the count, and the workers start in
  // its Init.
  s.textureLoader = std::make_shared<AsyncTextureLoader>(2);
  foundation::TextureManager::RegisterLoader(s.textureLoader);
  s.playServices = PlayServices::Create({});
  s.playServices->Attach(*s.java);
  // Comes after the Attach calls, so the first call through the bridge already finds their
  // handlers.
  platform::JavaBridge::Install(s.java);
  return s;
}

}  // namespace desktop
