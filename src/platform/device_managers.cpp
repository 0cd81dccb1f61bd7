/*
 * Connects game code to the device's services: reachability, system popups, sharing, memory
 * warnings and the country code. Popup buttons cross to the device as generated names, and the
 * name that comes back through PopUpManagerCallback finds the stored callback. Events, flags and
 * pending callbacks live in modules of the current runtime, not in the manager objects. Where no
 * device service is present, popups and shares do nothing and the country code falls back to a
 * default.
 */
#include "platform/device_managers.h"

#include <cstdio>
#include <random>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "foundation/localisation/lang.h"
#include "platform/device_services.h"

namespace platform {

namespace {

struct ReachabilityState {
  SyncEvent<engine::NetworkReachability> OnInternetReachabilityChanged;
};

// Maps each generated name to the callback waiting for its button. An entry is added by
// CheckCallback and taken out by PopUpManagerCallback.
struct PopupState {
  bool initialized = false;
  std::map<std::string, GkSystemPopupManager::Callback> sendersCallback;
  std::mt19937_64 guidSource{std::random_device{}()};
};
PopupState& Popups() { return engine::Runtime::Current().Module<PopupState>(); }

struct MemoryWarningState {
  bool initialized = false;
  engine::Event<> OnMemoryWarning;
};
MemoryWarningState& MemoryWarnings() { return engine::Runtime::Current().Module<MemoryWarningState>(); }

// Spreads two 64-bit random numbers over the 8-4-4-4-12 hex layout: the first fills the first
// three groups, the second the last two. The text is 36 characters plus the terminator, so the
// buffer of 40 holds it. No version or variant bits are set; the name only has to be unique among
// pending callbacks.
std::string NewGuidText(std::mt19937_64& source) {
  std::uint64_t a = source(), b = source();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffULL));
  return buf;
}

// Translates the texts and swaps each callback for a name before passing the popup on. The device
// check comes first, because CheckCallback stores the callback and, with no popup to press,
// nothing would ever take it out again.
void ShowOnDevice(const std::string& title, const std::string& message, std::vector<std::pair<std::string, GkSystemPopupManager::Callback>> buttons,
                  bool isVerticalLayout) {
  DeviceServices* device = DeviceServices::Current();
  if (!device) return;  // the phone build shows nothing and keeps no callback
  std::vector<PopupButton> shown;
  for (auto& [label, cb] : buttons)
    shown.push_back({GkSystemPopupManager::CheckText(label), GkSystemPopupManager::CheckCallback(std::move(cb))});
  device->ShowPopup(GkSystemPopupManager::CheckText(title), GkSystemPopupManager::CheckText(message), shown,
                    isVerticalLayout);
}

}  // namespace

// ---- reachability ------------------------------------------------------------------

SyncEvent<engine::NetworkReachability>& GkInternetReachabilityManager::OnInternetReachabilityChanged() {
  return engine::Runtime::Current().Module<ReachabilityState>().OnInternetReachabilityChanged;
}

void GkInternetReachabilityManager::OnSingletonAwake() {
  // Set directly and not through SetInternetReachability, which stays silent when the value equals
  // the field's initial one; listeners already subscribed are to hear the first state in any case.
  internetReachability = engine::Web::InternetReachability();
  auto& changed = OnInternetReachabilityChanged();
  if (changed.Count() > 0) changed.Raise(internetReachability);
}

void GkInternetReachabilityManager::SetInternetReachability(engine::NetworkReachability value) {
  // Listeners hear changes only, although the state is polled again and again.
  if (value == internetReachability) return;
  internetReachability = value;
  OnInternetReachabilityChanged().Raise(value);
}

// Counts unscaled time, so checks go on while the game is paused at time scale 0. With an interval
// of 3 seconds and frames of 0.5, every sixth frame checks; an interval of 0 checks on every
// frame.
void GkInternetReachabilityManager::Update() {
  currentReachablilityCheckDuration += engine::Time::UnscaledDeltaTime();
  if (currentReachablilityCheckDuration >= secondsForCheckReachability) {
    currentReachablilityCheckDuration = 0.0f;
    SetInternetReachability(engine::Web::InternetReachability());
  }
}

void GkInternetReachabilityManager::Fields(engine::FieldVisitor& v) {
  v("secondsForCheckReachability", secondsForCheckReachability);
}

// ---- system popups -----------------------------------------------------------------

void GkSystemPopupManager::Initialize() { Popups().initialized = true; }
bool GkSystemPopupManager::IsInitialized() { return Popups().initialized; }
std::size_t GkSystemPopupManager::PendingCallbacks() { return Popups().sendersCallback.size(); }

// Passes an empty button list, so no callback is stored and the device has no name to report back.
void GkSystemPopupManager::ShowPopupWithoutButtons(const std::string& title, const std::string& message) {
  Initialize();
  ShowOnDevice(title, message, {}, false);
}

void GkSystemPopupManager::HidePopupWithoutButtons() {
  Initialize();
  if (DeviceServices* device = DeviceServices::Current()) device->HidePopupWithoutButtons();
}

void GkSystemPopupManager::ShowPopUp(const std::string& title, const std::string& message,
                                     const std::string& buttonTitle, Callback callback) {
  Initialize();
  ShowOnDevice(title, message, {{buttonTitle, std::move(callback)}}, false);
}

void GkSystemPopupManager::ShowPopUpWithTwoButtons(const std::string& title, const std::string& message,
                                                   const std::string& firstButtonTitle,
                                                   const std::string& secondButtonTitle, Callback firstButtonCallback,
                                                   Callback secondButtonCallback, bool isVerticalLayout) {
  Initialize();
  ShowOnDevice(title, message,
               {{firstButtonTitle, std::move(firstButtonCallback)}, {secondButtonTitle, std::move(secondButtonCallback)}},
               isVerticalLayout);
}

// Runs the callback stored under the name at most once: the entry is gone before the call, so a
// repeated report finds nothing. Empty and unknown names are ignored.
void GkSystemPopupManager::PopUpManagerCallback(const std::string& callbackName) {
  if (callbackName.empty()) return;
  auto& callbacks = Popups().sendersCallback;
  auto it = callbacks.find(callbackName);
  if (it == callbacks.end()) return;
  // Moved out first, since erasing the entry destroys what it holds.
  Callback cb = std::move(it->second);
  callbacks.erase(it);  // before running: the callback may show the next popup
  if (cb) cb();
}

// Accepts either a localisation key or finished text: a value the language table does not know
// comes back unchanged. Empty text skips the lookup.
std::string GkSystemPopupManager::CheckText(const std::string& value) {
  if (value.empty()) return {};
  const std::string& word = foundation::Lang::Instance().getWord(value);
  return word == foundation::Lang::MISSING_TEXT_KEY ? value : word;
}

// Stores the callback and returns the name that stands for it. An empty callback stores nothing
// and gives an empty name, which PopUpManagerCallback ignores.
std::string GkSystemPopupManager::CheckCallback(Callback callback) {
  if (!callback) return {};
  auto& s = Popups();
  std::string name = NewGuidText(s.guidSource);
  s.sendersCallback[name] = std::move(callback);
  return name;
}

// ---- sharing -----------------------------------------------------------------------

void GkSystemSharingManager::Share(const std::string& text, const std::string& imagePath, const std::string& url) {
  // The request takes the link before the image path, the reverse of this method's parameters.
  // Both are strings, so swapping them would still compile.
  if (DeviceServices* device = DeviceServices::Current()) device->Share({text, url, imagePath, std::nullopt});
}

void GkSystemSharingManager::Share(const std::string& text, const std::vector<std::uint8_t>& imageBytes,
                                   int widthImage, int heightImage, const std::string& url) {
  DeviceServices* device = DeviceServices::Current();
  if (!device) return;
  ShareRequest r{text, url, {}, std::nullopt};
  // RGBA needs four bytes per pixel, so a 2 x 2 picture must have exactly 16. The sizes are
  // checked as positive before the casts, because a negative one would turn into a huge unsigned
  // number. Empty bytes count as no picture and give no warning.
  if (widthImage > 0 && heightImage > 0 &&
      imageBytes.size() == static_cast<std::size_t>(widthImage) * static_cast<std::size_t>(heightImage) * 4) {
    r.image = engine::Image{widthImage, heightImage, imageBytes};
  } else if (!imageBytes.empty()) {
    engine::Log::Warning("GkSharing: the picture's bytes do not match " + std::to_string(widthImage) + " x " +
                         std::to_string(heightImage) + " RGBA; shared without it");
  }
  device->Share(r);
}

void GkSystemSharingManager::Share(const std::string& text, const engine::Texture* imageTexture,
                                   const std::string& url) {
  DeviceServices* device = DeviceServices::Current();
  if (!device) return;
  ShareRequest r{text, url, {}, std::nullopt};
  // A null texture or one without pixels still shares the text and the link.
  if (imageTexture && !imageTexture->Pixels().Empty()) r.image = imageTexture->Pixels();
  device->Share(r);
}

// ---- memory warnings ---------------------------------------------------------------

void GkMemoryWarningManager::Initialize() { MemoryWarnings().initialized = true; }
bool GkMemoryWarningManager::IsInitialized() { return MemoryWarnings().initialized; }
engine::Event<>& GkMemoryWarningManager::OnMemoryWarning() { return MemoryWarnings().OnMemoryWarning; }

// Returns the token that UnregisterMemoryWarning needs to remove this callback, so the caller has
// to keep it.
std::uint64_t GkMemoryWarningManager::RegisterMemoryWarning(std::function<void()> callback) {
  Initialize();
  return OnMemoryWarning().Subscribe(std::move(callback));
}

void GkMemoryWarningManager::UnregisterMemoryWarning(std::uint64_t token) {
  Initialize();
  OnMemoryWarning().Unsubscribe(token);
}

// Entry point for a memory warning: it passes the warning to the subscribers and does nothing when
// there are none.
void GkMemoryWarningManager::MemoryWarningCallback() {
  auto& e = OnMemoryWarning();
  if (e.Count() > 0) e.Raise();
}

// ---- web view and country ----------------------------------------------------------

bool GkApplicationWebViewController::ShowUrlInApplication(const std::string& url, const std::string& /*title*/) {
  return engine::Web::OpenURL(url);
}

std::string GkCountryCodeRegister::LocalPlayerCountryCode() {
  if (DeviceServices* device = DeviceServices::Current()) {
    std::string code = device->CountryCode();
    // An empty answer from the device is treated like having no device, so the caller gets the
    // default code in both cases.
    if (!code.empty()) return code;
  }
  return DEFAULT_COUNTRY_CODE;
}

}  // namespace platform
