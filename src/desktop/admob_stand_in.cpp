/*
 * Answers the Java banner calls with one simulated banner. Attach binds each method name to a
 * handler; the handlers store their arguments and then go to Load, Fail or just Refresh. Load
 * starts the fill, and Tick, which Init sets running, notices its completion and reports success,
 * while Fail reports failure straight away. Refresh is the single place where the stored state
 * reaches the visible banner, so whatever changes that state has to call it afterwards.
 */
#include "desktop/admob_stand_in.h"

#include "desktop/java_args.h"
#include "desktop/stand_in_ui.h"
#include "engine/core/log.h"
#include "platform/gk_admob.h"
#include "platform/gk_android_java.h"

namespace desktop {

namespace {
using platform::BannerSize;
using platform::GkAdmobManager;

// Full-width rows have a zero width in dp and take their width from the fit instead.
struct AdmobSize {
  BannerSize type;
  engine::Vector2 dp;
  BannerFit fit;
  const char* name;  // null: full width, named by its kind
};
// Fluid banners follow their content; this build draws them 90 dp tall.
constexpr AdmobSize kSizes[] = {
    {BannerSize::kGADAdSizeBannerType, {320, 50}, BannerFit::Fixed, "320×50"},
    {BannerSize::kGADAdSizeLargeBannerType, {320, 100}, BannerFit::Fixed, "320×100"},
    {BannerSize::kGADAdSizeMediumRectangleType, {300, 250}, BannerFit::Fixed, "300×250"},
    {BannerSize::kGADAdSizeFullBannerType, {468, 60}, BannerFit::Fixed, "468×60"},
    {BannerSize::kGADAdSizeLeaderboardType, {728, 90}, BannerFit::Fixed, "728×90"},
    {BannerSize::kGADAdSizeSkyscraperType, {120, 600}, BannerFit::Fixed, "120×600"},
    {BannerSize::kGADAdSizeSmartBannerPortraitType, {0, 50}, BannerFit::FullWidth, nullptr},
    {BannerSize::kGADAdSizeSmartBannerLandscapeType, {0, 32}, BannerFit::FullWidth, nullptr},
    {BannerSize::kGADAdSizeFluidType, {0, 90}, BannerFit::FullWidth, nullptr},
};

// The result points into the constant table, so it stays valid. Null makes Load report a failure,
// and makes Refresh leave the size and label at their defaults.
const AdmobSize* FindSize(std::int32_t size) {
  for (const AdmobSize& s : kSizes)
    if (static_cast<std::int32_t>(s.type) == size) return &s;
  return nullptr;  // the invalid size and unknown numbers
}

bool ValidPosition(std::int32_t p) { return p >= 0 && p <= 5; }
}  // namespace

// The constructor is private, so make_shared cannot reach it. The object must be owned by a
// shared_ptr because Attach, Init and Load call shared_from_this.
std::shared_ptr<AdmobStandIn> AdmobStandIn::Create(MediationOptions options) {
  return std::shared_ptr<AdmobStandIn>(new AdmobStandIn(options));
}

// A refill time of zero adds no wait between loads: a request at 10 s with a 2 s load is ready at
// 12 s.
AdmobStandIn::AdmobStandIn(MediationOptions o) : MediationStandIn("AdMob", o), fill(o.loadSeconds, 0.0) {}

void AdmobStandIn::Attach(DesktopJava& java) {
  const std::string cls = platform::GkAndroidJavaSingletone<GkAdmobManager>::ClassName();
  // The handlers hold weak pointers, so they do not keep the object alive themselves; a call after
  // it is gone returns an empty value.
  std::weak_ptr<AdmobStandIn> weak = shared_from_this();
  auto on = [&](const char* method, Value (AdmobStandIn::*fn)(const Args&)) {
    java.OnStatic(cls, method, [weak, fn](const Args& a) -> Value {
      auto self = weak.lock();
      return self ? ((*self).*fn)(a) : Value{};
    });
  };
  using M = GkAdmobManager;
  on(M::METHOD_SET_USER_CONSENT, &AdmobStandIn::SetUserConsent);
  on(M::METHOD_REGISTER_CALLBACKS, &AdmobStandIn::RegisterCallbacks);
  on(M::METHOD_SET_TEST_DEVICES_IDS, &AdmobStandIn::SetTestDevices);
  on(M::METHOD_INIT, &AdmobStandIn::Init);
  on(M::METHOD_CHANGE_UNIT_ID, &AdmobStandIn::ChangeUnitId);
  on(M::METHOD_RESIZE, &AdmobStandIn::Resize);
  on(M::METHOD_SET_POSITION, &AdmobStandIn::SetPosition);
  on(M::METHOD_SHOW_BANNER, &AdmobStandIn::ShowBanner);
  on(M::METHOD_HIDE_BANNER, &AdmobStandIn::HideBanner);
  // Bound apart from the others because it must answer with a boolean even when the object is
  // gone. It tells whether an ad is loaded, not whether the banner is on screen.
  java.OnStatic(cls, M::METHOD_IS_BANNER_AVAILABLE, [weak](const Args&) -> Value {
    auto self = weak.lock();
    return Value(self && self->fill.Available());
  });
  java.Keep(shared_from_this());
}

AdmobStandIn::Value AdmobStandIn::SetUserConsent(const Args& a) {
  if (!ReadArgs(a, consent)) BadArguments(GkAdmobManager::METHOD_SET_USER_CONSENT, "(boolean)");
  return {};
}

AdmobStandIn::Value AdmobStandIn::RegisterCallbacks(const Args& a) {
  if (!ReadArgs(a, clickCallback, loadCallback))
    BadArguments(GkAdmobManager::METHOD_REGISTER_CALLBACKS, "two callbacks");
  return {};
}

AdmobStandIn::Value AdmobStandIn::SetTestDevices(const Args& a) {
  bool needed = false;
  platform::JavaStringArray ids;
  if (!ReadArgs(a, needed, ids)) {
    BadArguments(GkAdmobManager::METHOD_SET_TEST_DEVICES_IDS, "(boolean, String[])");
    return {};
  }
  testAds = needed;
  engine::Log::Debug("AdMob stand-in: " + std::to_string(ids.size()) + " test devices, test ads " +
                     (needed ? "on" : "off"));
  // Only the label depends on this flag, so a redraw is enough and the loaded ad stays.
  Refresh();
  return {};
}

AdmobStandIn::Value AdmobStandIn::Init(const Args& a) {
  if (!ReadArgs(a, appKey, unitId, size, position)) {
    BadArguments(GkAdmobManager::METHOD_INIT, "(String, String, int, int)");
    return {};
  }
  // Leaves before initialised is set, so after a first Init without a key, ChangeUnitId and Resize
  // store their values but load nothing.
  if (appKey.empty()) {
    Fail("no application key");
    return {};
  }
  initialised = true;
  std::weak_ptr<AdmobStandIn> weak = shared_from_this();
  EnsureTicking([weak] {
    if (auto self = weak.lock()) self->Tick();
  });
  if (!ValidPosition(position)) {
    Fail("no position " + std::to_string(position));
    position = 1;
    return {};
  }
  Load();
  return {};
}

// Before Init the unit is only stored, and Init then overwrites it with its own argument. An empty
// unit is stored too; Load is what rejects it.
AdmobStandIn::Value AdmobStandIn::ChangeUnitId(const Args& a) {
  std::string unit;
  if (!ReadArgs(a, unit)) {
    BadArguments(GkAdmobManager::METHOD_CHANGE_UNIT_ID, "(String)");
    return {};
  }
  unitId = unit;
  if (initialised) Load();
  return {};
}

AdmobStandIn::Value AdmobStandIn::Resize(const Args& a) {
  // Read into locals first, so a rejected call keeps the old size and position. An unknown size
  // does get stored, and then fails in Load.
  std::int32_t newSize = 0, newPosition = 0;
  if (!ReadArgs(a, newSize, newPosition)) {
    BadArguments(GkAdmobManager::METHOD_RESIZE, "(int, int)");
    return {};
  }
  if (!ValidPosition(newPosition)) {
    Fail("no position " + std::to_string(newPosition));
    return {};
  }
  size = newSize;
  position = newPosition;
  if (initialised) Load();
  return {};
}

// Unlike in Resize, a bad position here is only reported as a bad argument: the loaded ad stays
// and no failed load is sent.
AdmobStandIn::Value AdmobStandIn::SetPosition(const Args& a) {
  std::int32_t newPosition = 0;
  if (!ReadArgs(a, newPosition) || !ValidPosition(newPosition)) {
    BadArguments(GkAdmobManager::METHOD_SET_POSITION, "(int) from 0 to 5");
    return {};
  }
  position = newPosition;
  Refresh();
  return {};
}

AdmobStandIn::Value AdmobStandIn::ShowBanner(const Args&) {
  // The wish is remembered even while nothing is loaded; the Refresh in Tick then shows the banner
  // when the load completes.
  wanted = true;
  Refresh();
  return {};
}

AdmobStandIn::Value AdmobStandIn::HideBanner(const Args&) {
  wanted = false;
  Refresh();
  return {};
}

bool AdmobStandIn::Load() {
  // The fill accepts a request only when empty, so a reload must clear it first. This also
  // restarts a running load: with 2 s loads, one begun at 10 s and repeated at 11 s is ready at 13
  // s, and only that one is reported.
  fill.Reset();
  if (unitId.empty()) {
    Fail("no unit id");
    return false;
  }
  if (!FindSize(size)) {
    Fail("no banner of size " + std::to_string(size));
    return false;
  }
  // The banner object is made at the first load that passes the checks and reused by later ones.
  if (!banner) {
    std::weak_ptr<AdmobStandIn> weak = shared_from_this();
    banner = MediationBanner::Create("AdmobBanner", [weak] {
      if (auto self = weak.lock()) self->Send(self->clickCallback, {});
    });
  }
  fill.Request(Now());
  // The fill is loading again, so this hides the previous ad until Tick sees the new one ready.
  Refresh();
  return true;
}

void AdmobStandIn::Fail(const std::string& why) {
  // Emptying the fill before the redraw takes a banner that was showing off the screen.
  fill.Reset();
  Refresh();
  engine::Log::Warning("AdMob stand-in: the banner cannot load: " + why);
  Send(loadCallback, {false});
}

void AdmobStandIn::Refresh() {
  MediationBanner* b = banner.Get();
  // Calls that arrive before the first accepted load only change the stored state; Load applies it
  // once the banner exists.
  if (!b) return;
  BannerSpec spec;
  spec.position = static_cast<BannerPlace>(position);
  spec.insideSafeArea = true;
  spec.color = engine::Color::FromHex("#ffd23f");
  if (const AdmobSize* s = FindSize(size)) {
    spec.size = s->dp;
    spec.fit = s->fit;
    const std::string name = s->name
                                 ? std::string(s->name)
                                 : Word(s->type == BannerSize::kGADAdSizeFluidType ? "FLUID BANNER" : "SMART BANNER");
    // With test ads off, a 320 by 50 banner reads "AdMob 320×50"; test ads put their own words and
    // a dot in front.
    spec.label = (testAds ? Word("TEST AD") + " · " : std::string()) + "AdMob " + name;
  }
  b->SetSpec(spec);
  b->SetVisible(wanted && fill.Available());
}

void AdmobStandIn::Tick() {
  // Update returns true once per load, so success is reported once and not on every tick.
  if (fill.Update(Now())) {
    Send(loadCallback, {true});
    Refresh();
  }
}

}  // namespace desktop
