/*
 * Draws a debug window that drives the IronSource and AdMob managers by hand and lists their
 * latest events. EnsureCreated makes the object that carries the page; Awake subscribes to the
 * managers' events, whose handlers add lines to a bounded log, and OnDestroy undoes the
 * subscriptions. OnGUI builds the window anew on each call: a button that answers true runs its
 * action at once, while the chosen banner position, size and unit index stay in the page between
 * calls.
 */
#include "platform/mediation_debug_page.h"

#include "engine/core/fields.h"
#include "engine/debug/debug_gui.h"
#include "foundation/utils/custom_debug.h"
#include "foundation/utils/custom_gui.h"
#include "platform/gk_ironsource.h"

namespace platform {

namespace {
using Gui = engine::DebugGui;

// Searches the enum's name table in order; a value missing from it is shown as "?".
template <class T>
const char* NameOf(T value) {
  for (auto& [v, name] : engine::EnumNames<T>::Get())
    if (v == value) return name;
  return "?";
}

std::string YesNo(bool ready) { return ready ? "ready" : "-"; }

// Initialising without consent quits the application, so the button waits for consent.
void ConsentControls(const std::string& who, void (*setConsent)(bool), bool (*specified)(), void (*initialize)()) {
  if (Gui::Button(who + " consent yes")) setConsent(true);
  Gui::SameLine();
  if (Gui::Button(who + " consent no")) setConsent(false);
  if (specified()) {
    Gui::SameLine();
    if (Gui::Button(who + " initialize")) initialize();
  } else {
    Gui::Label("Initialize needs consent first");
  }
}
}  // namespace

// Subscribes and stores the matching undo, so handlers that capture `this` do not stay subscribed
// after OnDestroy. The undo keeps a reference to the event, so the event must outlive the page.
template <class E, class F>
void MediationDebugPage::Listen(E& event, F handler) {
  auto token = event.Subscribe(std::move(handler));
  unsubscribe.push_back([&event, token] { event.Unsubscribe(token); });
}

void MediationDebugPage::EnsureCreated() {
  if (!foundation::CustomDebug::Enable()) return;
  // The object is created under the same name that is searched for here, so a second call finds it
  // and adds no second page.
  if (engine::FindObjectByName(kTypeName)) return;
  engine::GameObject* go = engine::GameObject::Create(std::string(kTypeName));
  go->MarkDontDestroyOnLoad();
  go->AddComponent<MediationDebugPage>();
}

void MediationDebugPage::Awake() {
  // The managers raise their events on the main thread, so the log needs no lock.
  using IS = GkIronSourceManager;
  // Both helpers build handlers that keep `name` as a bare pointer. That works because string
  // literals are passed; the text of a temporary string would be gone by the time the event fires.
  auto flag = [this](const char* name) {
    return [this, name](bool b) { Note(std::string("IronSource ") + name + (b ? " (true)" : " (false)")); };
  };
  auto plain = [this](const char* name) { return [this, name] { Note(std::string("IronSource ") + name); }; };
  Listen(IS::OnIronSourceInterstitialLoaded(), plain("interstitial loaded"));
  Listen(IS::OnIronSourceInterstitialShow(), flag("interstitial shown"));
  Listen(IS::OnIronSourceInterstitialClicked(), plain("interstitial clicked"));
  Listen(IS::OnIronSourceInterstitialFinish(), plain("interstitial finished"));
  Listen(IS::OnIronSourceVideoShow(), flag("video shown"));
  Listen(IS::OnIronSourceVideoClicked(), plain("video clicked"));
  Listen(IS::OnIronSourceVideoFinish(), flag("video finished, watched"));
  Listen(IS::OnIronSourceBannerDidLoad(), flag("banner loaded"));
  Listen(IS::OnIronSourceBannerClick(), plain("banner clicked"));
  Listen(IS::OnIronSourceOfferwallInitialized(), flag("offerwall initialised"));
  Listen(IS::OnIronSourceOfferwallShow(), flag("offerwall shown"));
  // Besides logging, this handler adds a positive amount to the current total and saves the sum:
  // 30 held and 20 received save 50. Zero or a negative amount is logged only.
  Listen(IS::OnIronSourceOfferwallCreditsReceived(), [this](std::int32_t credits) {
    Note("IronSource credits received: " + std::to_string(credits));
    if (credits > 0) GkIronSourceManager::SaveCredits(GkIronSourceManager::CurrentReceivedCredits() + credits);
  });
  Listen(GkAdmobManager::OnBannerLoad(),
         [this](bool ok) { Note(std::string("AdMob banner loaded") + (ok ? " (true)" : " (false)")); });
  Listen(GkAdmobManager::OnBannerClick(), [this] { Note("AdMob banner clicked"); });
}

void MediationDebugPage::OnDestroy() {
  // Runs before the page goes away, since the stored handlers would otherwise write to the log of
  // a destroyed page.
  for (auto& undo : unsubscribe) undo();
  unsubscribe.clear();
}

void MediationDebugPage::Note(std::string line) {
  // The new line goes in first and the oldest lines leave from the front, so the log keeps the
  // latest kLogLines entries in order of arrival.
  eventLog.push_back(std::move(line));
  while (eventLog.size() > kLogLines) eventLog.pop_front();
}

void MediationDebugPage::OnGUI() {
  // Hides the window only; the subscriptions from Awake go on filling the log, so earlier events
  // are listed once the window shows again.
  if (!foundation::CustomGUI::NeedShowDebugGUI()) return;
  if (Gui::BeginWindow(kWindowTitle)) {
    IronSourceControls();
    Gui::Separator();
    AdmobControls();
    Gui::Separator();
    Gui::Label("Events:");
    for (const std::string& line : eventLog) Gui::Label(line);
  }
  // Called whichever way BeginWindow answered; only the contents depend on that result, so keep
  // this outside the if.
  Gui::EndWindow();
}

void MediationDebugPage::IronSourceControls() {
  using IS = GkIronSourceManager;
  Gui::Label("IronSource " + IS::GetVersion());
  ConsentControls("IS", &IS::SetUserConsent, &IS::IsConsentSpecified, &IS::Initialize);
  Gui::Label("video " + YesNo(IS::IsVideoAvailable()) + ", interstitial " + YesNo(IS::IsInterstitialAvailable()) +
             ", banner " + YesNo(IS::IsBannerAvailable()) + ", credits " +
             std::to_string(IS::CurrentReceivedCredits()));
  if (Gui::Button("Fetch interstitial")) IS::RequestInterstitial();
  Gui::SameLine();
  if (Gui::Button("Show interstitial")) IS::ShowInterstitial();
  Gui::SameLine();
  if (Gui::Button("Show video")) IS::ShowVideo();
  if (Gui::Button("Show offerwall")) IS::ShowOfferwall();
  Gui::SameLine();
  if (Gui::Button("Receive credits")) IS::ReceiveCredits();
  if (Gui::Button("IS show banner")) IS::ShowBanner();
  Gui::SameLine();
  if (Gui::Button("IS hide banner")) IS::HideBanner();
}

void MediationDebugPage::AdmobControls() {
  using AM = GkAdmobManager;
  Gui::Label("AdMob");
  ConsentControls("AdMob", &AM::SetUserConsent, &AM::IsConsentSpecified, &AM::Initialize);
  Gui::Label(std::string("banner ") + YesNo(AM::IsBannerAvailable()));
  if (Gui::Button("AdMob show banner")) AM::ShowBanner();
  Gui::SameLine();
  if (Gui::Button("AdMob hide banner")) AM::HideBanner();

  // Move: one button per position.
  for (int p = 0; p <= 5; ++p) {
    // The loop relies on the positions having the values 0 to 5; a new position needs a higher
    // bound here.
    auto position = static_cast<BannerPosition>(p);
    // Positions 0 and 3 start a row, which gives two rows of three buttons.
    if (p > 0 && p != 3) Gui::SameLine();
    if (Gui::Button(std::string(NameOf(position)) + "##move")) {
      // The position is remembered as well as sent, because the Resize button below passes it
      // along with the size.
      admobPosition = position;
      AM::SetPositionType(position);
    }
  }
  // Resize: step through the sizes, then send with the chosen position, or with the size only
  // (which always means Bottom).
  const int sizes = static_cast<int>(BannerSize::kGADAdSizeInvalidType) + 1;
  const int current = static_cast<int>(admobSize);
  // Adding sizes - 1 steps back by one without going below zero: if there were 8 sizes, 3 would
  // give 10 % 8 = 2, and 0 would wrap to 7.
  if (Gui::Button("<##size")) admobSize = static_cast<BannerSize>((current + sizes - 1) % sizes);
  Gui::SameLine();
  if (Gui::Button(">##size")) admobSize = static_cast<BannerSize>((current + 1) % sizes);
  Gui::SameLine();
  Gui::Label(NameOf(admobSize));
  if (Gui::Button("Resize")) AM::Resize(admobSize, admobPosition);
  Gui::SameLine();
  if (Gui::Button("Resize (size only)")) AM::Resize(admobSize);

  // No keyboard entry in the overlay: the unit ids of the settings take turns.
  const GkAdmobSettings& settings = GkAdmobSettings::Instance();
  // Rebuilt on each draw without the empty ids, so a position in this list can mean another unit
  // after the settings change.
  std::vector<std::string> units;
  for (const std::string* u : {&settings.unitID, &settings.menuUnitID, &settings.inGameUnitID})
    if (!u->empty()) units.push_back(*u);
  // The empty test comes first: it hides the button and keeps the modulo below from dividing by
  // zero.
  if (!units.empty() && Gui::Button("Next unit id")) {
    // Steps on before use and wraps at the end: with three units, index 2 goes to 0. The modulo
    // also brings an index kept from a longer list back into range.
    admobUnit = (admobUnit + 1) % units.size();
    AM::ChangeUnitId(units[admobUnit]);
  }
}

}  // namespace platform
