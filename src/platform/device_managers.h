// The library's small device managers: internet reachability (polled), system popups,
// sharing, swipe history, memory warnings, the store rating popup, the in-application
// web view and the player's country code.
//   GkInternetReachabilityManager::OnInternetReachabilityChanged().Subscribe([](auto r) { ... });
//   GkInternetReachabilityManager::Instance();   // starts polling every 3 s (unscaled)
//   GkSystemPopupManager::ShowPopUpWithTwoButtons("T", "M", "Yes", "No", onYes, onNo, false);
//   GkMemoryWarningManager::RegisterMemoryWarning(this, &Cache::Trim);
// Reachability is the engine's (Web::InternetReachability). The others ask the installed
// DeviceServices (device_services.h) and, with none, keep the phone build's answers:
// popups show nothing and register no callback, sharing does nothing, the country is
// "BY", the rating popup is never available, the swipe history is empty.
// Main thread, except that reachability handlers may be added and removed from any thread.
// Does not do: check the network by a request, or show anything itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/render/texture.h"
#include "engine/web/web.h"
#include "foundation/singleton.h"
#include "platform/sync_event.h"

namespace platform {

class GkInternetReachabilityManager final : public foundation::SingletonBehaviour<GkInternetReachabilityManager> {
  PINATA_TYPE(GkInternetReachabilityManager)
 public:
  float secondsForCheckReachability = 3.0f;  // seconds, unscaled
  float currentReachablilityCheckDuration = 0.0f;

  // Raised with the new state on each change (and once at creation for early listeners).
  [[nodiscard]] static SyncEvent<engine::NetworkReachability>& OnInternetReachabilityChanged();

  [[nodiscard]] engine::NetworkReachability InternetReachability() const { return internetReachability; }
  // Stores and raises when it differs from the stored state.
  void SetInternetReachability(engine::NetworkReachability value);

  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnSingletonAwake() override;

 private:
  engine::NetworkReachability internetReachability = engine::NetworkReachability::NotReachable;
};

class GkSystemPopupManager {
 public:
  using Callback = std::function<void()>;

  static void ShowPopupWithoutButtons(const std::string& title, const std::string& message);
  static void HidePopupWithoutButtons();
  static void ShowPopUp(const std::string& title, const std::string& message, const std::string& buttonTitle,
                        Callback callback);
  static void ShowPopUpWithTwoButtons(const std::string& title, const std::string& message,
                                      const std::string& firstButtonTitle, const std::string& secondButtonTitle,
                                      Callback firstButtonCallback, Callback secondButtonCallback,
                                      bool isVerticalLayout);
  // Runs and forgets the callback registered under the name; unknown or empty: nothing.
  static void PopUpManagerCallback(const std::string& callbackName);

  [[nodiscard]] static bool IsInitialized();
  // Callbacks waiting for a button (tests, debug page).
  [[nodiscard]] static std::size_t PendingCallbacks();
  // Empty for an empty value; else its translation, or the value itself without one.
  [[nodiscard]] static std::string CheckText(const std::string& value);
  // Empty for no callback; else a new GUID text under which the callback now waits.
  [[nodiscard]] static std::string CheckCallback(Callback callback);

 private:
  static void Initialize();
};

class GkSystemSharingManager {
 public:
  static void Share(const std::string& text, const std::string& imagePath, const std::string& url);
  // `imageBytes`: RGBA pixels, row by row from the top (width x height x 4 bytes).
  static void Share(const std::string& text, const std::vector<std::uint8_t>& imageBytes, int widthImage,
                    int heightImage, const std::string& url);
  static void Share(const std::string& text, const engine::Texture* imageTexture, const std::string& url);
};

class GkSwipeHandlerManager {
 public:
  static void Update() {}
  [[nodiscard]] static std::string PopHistory() { return {}; }
};

class GkMemoryWarningManager {
 public:
  template <class T, class U>
  static void RegisterMemoryWarning(T* receiver, void (U::*fn)()) {
    Initialize();
    OnMemoryWarning().Subscribe(static_cast<U*>(receiver), fn);
  }
  template <class T, class U>
  static void UnregisterMemoryWarning(T* receiver, void (U::*fn)()) {
    Initialize();
    OnMemoryWarning().Unsubscribe(static_cast<U*>(receiver), fn);
  }
  // For handlers without a receiver: a token for the unregistering.
  static std::uint64_t RegisterMemoryWarning(std::function<void()> callback);
  static void UnregisterMemoryWarning(std::uint64_t token);
  // The device's notice; raises OnMemoryWarning when anyone listens.
  static void MemoryWarningCallback();
  [[nodiscard]] static bool IsInitialized();
  [[nodiscard]] static engine::Event<>& OnMemoryWarning();

 private:
  static void Initialize();
};

class GkRatePopupManager {
 public:
  [[nodiscard]] static bool IsAvalaiblePopUp() { return false; }
  static void ShowPopUp() {}
};

class GkApplicationWebViewController {
 public:
  // Opens `url` in the browser through the engine's safe opener; `title` is not used.
  static bool ShowUrlInApplication(const std::string& url, const std::string& title);
};

class GkCountryCodeRegister {
 public:
  static constexpr const char* DEFAULT_COUNTRY_CODE = "BY";
  // The device's country, or "BY" when it has none to tell.
  [[nodiscard]] static std::string LocalPlayerCountryCode();
};

}  // namespace platform
