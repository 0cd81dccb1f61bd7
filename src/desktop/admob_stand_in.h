// The desktop stand-in of the library's AdMob Java class: one banner, drawn as a strip of
// the requested AdMob size at the requested position, inside the safe area (as an Android
// banner sits in the activity's content view), labelled as a test ad when test devices were
// asked for. Loads, reloads and clicks are reported through the registered callbacks.
//   auto admob = AdmobStandIn::Create(options);  admob->Attach(java);
// Init, a new unit id and a resize each (re)load the banner, which is ready `loadSeconds`
// later; moving keeps it loaded. The banner shows once both shown and loaded. An empty
// application key or unit id, an unknown size or position, or the invalid size report a
// failed load at once. Every callback leaves from the stand-in's thread.
// Does not do: interstitials (the AdMob wrapper has none), adaptive heights.
#pragma once

#include <memory>
#include <string>

#include "desktop/ad_fill.h"
#include "desktop/desktop_java.h"
#include "desktop/mediation_banner.h"
#include "desktop/mediation_stand_in.h"

namespace desktop {

class AdmobStandIn final : public MediationStandIn, public std::enable_shared_from_this<AdmobStandIn> {
 public:
  static std::shared_ptr<AdmobStandIn> Create(MediationOptions options);
  // Puts the Java methods of GkAdmobManager on `java` (which then keeps this).
  void Attach(DesktopJava& java);

  [[nodiscard]] bool Initialised() const { return initialised; }
  [[nodiscard]] bool TestAds() const { return testAds; }
  [[nodiscard]] const std::string& UnitId() const { return unitId; }
  [[nodiscard]] MediationBanner* Banner() const { return banner.Get(); }

 private:
  explicit AdmobStandIn(MediationOptions options);
  using Args = platform::JavaArgs;
  using Value = platform::JavaValue;

  Value SetUserConsent(const Args& a);
  Value RegisterCallbacks(const Args& a);
  Value SetTestDevices(const Args& a);
  Value Init(const Args& a);
  Value ChangeUnitId(const Args& a);
  Value Resize(const Args& a);
  Value SetPosition(const Args& a);
  Value ShowBanner(const Args& a);
  Value HideBanner(const Args& a);

  void Tick();
  // Starts a load of the current unit and size; false (and a failed load reported) when
  // they cannot load.
  bool Load();
  void Fail(const std::string& why);
  void Refresh();

  bool consent = false;
  bool initialised = false;
  bool testAds = false;
  std::string appKey;  // never logged
  std::string unitId;
  std::int32_t size = 0;
  std::int32_t position = 1;
  bool wanted = false;
  AdFill fill;
  platform::JavaProxyPtr clickCallback;
  platform::JavaProxyPtr loadCallback;
  engine::Ref<MediationBanner> banner;
};

}  // namespace desktop
