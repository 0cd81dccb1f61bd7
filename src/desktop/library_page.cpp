/*
 * Draws a debug window that exercises the platform managers by hand and shows what each one
 * answered. OnGUI rebuilds the window on each call, so results live in the page's answer strings:
 * a button starts an action, the action or its later callback writes the string, and the label
 * below prints it. Awake and OnDestroy bracket the memory-warning registration, and
 * AddLibraryDebugPage creates the page in debug builds.
 */
#include "desktop/library_page.h"

#include "desktop/device_stand_ins.h"

#include "engine/debug/debug_gui.h"
#include "engine/ui/screen.h"
#include "engine/web/web.h"
#include "foundation/assets/texture_cache.h"
#include "foundation/utils/custom_gui.h"
#include "platform/device_managers.h"
#include "platform/privacy.h"
#include "platform/promo_fetch.h"
#include "platform/splash.h"

namespace desktop {

namespace {
using engine::DebugGui;
using engine::NetworkReachability;

const char* ReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "not reachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "carrier data network";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "local area network";
  }
  // Reached only for a value outside the named ones, so the label still has text to print.
  return "?";
}
}  // namespace

void LibraryDebugPage::Awake() {
  // The callback captures `this`, so the token must be kept and given back in OnDestroy, before
  // the page goes.
  memoryToken = platform::GkMemoryWarningManager::RegisterMemoryWarning([this] { ++memoryWarnings; });
}

void LibraryDebugPage::OnDestroy() {
  *alive = false;
  // 0 stands for no registration; resetting it keeps a second call from unregistering twice.
  if (memoryToken) platform::GkMemoryWarningManager::UnregisterMemoryWarning(memoryToken);
  memoryToken = 0;
}

void LibraryDebugPage::OnGUI() {
  if (!foundation::CustomGUI::NeedShowDebugGUI()) return;
  if (DebugGui::BeginWindow(kWindowTitle)) {
    // Reachability: the engine's answer now, and the polling manager's last state.
    std::string now = ReachabilityName(engine::Web::InternetReachability());
    std::string source = engine::Web::FollowsSystemReachability() ? "system routes" : "fixed setting";
    reachabilityAnswer = now + " (" + source + ")";
    DebugGui::Label("Reachability: " + reachabilityAnswer);
    // InstanceIfExist keeps merely drawing the page from creating the manager; polling starts only
    // when the button asks for the instance.
    if (auto* m = platform::GkInternetReachabilityManager::InstanceIfExist())
      DebugGui::Label(std::string("Manager (3 s poll): ") + ReachabilityName(m->InternetReachability()));
    else if (DebugGui::Button("Start reachability polling"))
      (void)platform::GkInternetReachabilityManager::Instance();
    DebugGui::Separator();

    // Popup and EEA answers can arrive after the page is gone. The callbacks hold this weak
    // pointer and test it before they touch `this`.
    std::weak_ptr<bool> life = alive;
    if (DebugGui::Button("Popup with two buttons")) {
      popupAnswer = "waiting";
      platform::GkSystemPopupManager::ShowPopUpWithTwoButtons(
          "Pinata Pop", "Which button?", "First", "Second",
          [this, life] { if (!life.expired()) popupAnswer = "First pressed"; },
          [this, life] { if (!life.expired()) popupAnswer = "Second pressed"; }, false);
      // Still "waiting" with no callback pending means that no button answer will come, as when
      // there is no display; otherwise the label would wait forever.
      if (popupAnswer == "waiting" && platform::GkSystemPopupManager::PendingCallbacks() == 0) popupAnswer = "not shown";
    }
    DebugGui::Label("Popup: " + popupAnswer);

    if (DebugGui::Button("Share")) {
      engine::Texture picture(engine::Image::Filled(64, 64, engine::Color32{255, 79, 163, 255}));
      platform::GkSystemSharingManager::Share("I broke the pinata!", &picture, "https://pinatapop.example");
      // The cast gives null when other device services, or none, are installed; the share has been
      // requested by then, but there is no record of it to show.
      auto* device = dynamic_cast<DesktopDeviceServices*>(platform::DeviceServices::Current());
      shareAnswer = device ? device->LastSharedText() + " | " + device->LastSharedPicture().string() : "no device";
    }
    DebugGui::Label("Share: " + shareAnswer);

    if (DebugGui::Button("Memory warning")) platform::GkMemoryWarningManager::MemoryWarningCallback();
    DebugGui::Label("Memory warnings: " + std::to_string(memoryWarnings) + ", cached textures: " +
                    std::to_string(foundation::TextureCache::ProviderCount()));
    DebugGui::Separator();

    // Held in a local so that the list outlives `best`, which is a pointer to an entry and is read
    // below.
    std::vector<platform::SplashInfo> infos = platform::GkSplashSettings::SplashInfos();
    engine::Vector2 screen{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    if (const platform::SplashInfo* best = platform::GkSplashManager::GetBestFitSplashScreen(screen, infos)) {
      float s = platform::GkSplashManager::CoverScale({static_cast<float>(best->width), static_cast<float>(best->height)},
                                                      screen);
      splashAnswer = best->splashName + ", scale " + std::to_string(s);
    } else {
      splashAnswer = "no entries";
    }
    DebugGui::Label("Splash for " + std::to_string(engine::Screen::Width()) + " x " +
                    std::to_string(engine::Screen::Height()) + ": " + splashAnswer);

    if (DebugGui::Button("EEA request")) {
      // Set before the request, so that an answer given during the call is not overwritten by
      // "waiting".
      eeaAnswer = "waiting";
      platform::GkEeaLocationManager::RequestIsEeaLocation([this, life](bool inEea) {
        if (!life.expired()) eeaAnswer = inEea ? "in the EEA or unknown" : "outside the EEA";
      });
    }
    DebugGui::Label("EEA: " + eeaAnswer);
    DebugGui::Label("Country: " + platform::GkCountryCodeRegister::LocalPlayerCountryCode());

    if (DebugGui::Button("Promo unit")) {
      // Initialised on the press rather than at start, so the page causes no promo work until
      // someone asks for it.
      platform::GkPromoFetchManager::Initialize();
      auto unit = platform::GkPromoFetchManager::PromoFetcherActiveUnit(platform::GkPromoFetchManager::PLACEMENT_PERIODICAL_SHOW);
      promoAnswer = unit.IsEmpty() ? "none" : unit.promoURL + " (" + platform::GkPromoTypeName(unit.promoType) + ")";
    }
    DebugGui::SameLine();
    if (DebugGui::Button("Visit: skipped"))
      platform::GkPromoFetchManager::VisitActiveUnit(platform::GkPromoVisitType::Skipped,
                                                     platform::GkPromoFetchManager::PLACEMENT_PERIODICAL_SHOW);
    DebugGui::Label("Promo: " + promoAnswer);

    // On success the label shows the URL the engine last opened, which confirms what reached the
    // browser rather than what was requested.
    if (DebugGui::Button("Terms in the browser"))
      webAnswer = platform::GkApplicationWebViewController::ShowUrlInApplication(platform::GkPrivacySettings::TermsOfUseUri(), "Terms")
                      ? engine::Web::LastOpenedUrl()
                      : "refused";
    DebugGui::Label("Web view: " + webAnswer);
  }
  DebugGui::EndWindow();
}

// Returns null outside debug builds, so callers must check the result. The object is marked to
// survive scene loads, which keeps the page and its counters across scenes.
LibraryDebugPage* AddLibraryDebugPage() {
  if (!engine::Runtime::Current().IsDebugBuild()) return nullptr;
  engine::GameObject* go = engine::GameObject::Create("LibraryDebugPage");
  go->MarkDontDestroyOnLoad();
  return go->AddComponent<LibraryDebugPage>();
}

}  // namespace desktop
