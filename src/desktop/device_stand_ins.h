// The desktop's device behind the library's managers: system popups as native message
// boxes, sharing to the clipboard (a picture is written as a PNG under the data folder),
// the country from the locale's territory, memory warnings from /proc/meminfo, and the
// EEA location answered from a setting.
//   auto device = DesktopDeviceServices::Install({});   // also done by InstallDesktopStandIns
//   desktop::EeaStandIn::Attach(java, {.answer = EeaAnswer::No});
// A message box blocks the frame loop while it is open (like a system modal); its button
// comes back through GkSystemPopupManager::PopUpManagerCallback in the next frame. Without
// a display the popup is logged and no button is pressed. Tests replace the message box.
// Does not do: notifications, or share sheets of other programs.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_java.h"
#include "engine/core/runtime.h"
#include "platform/device_services.h"

namespace desktop {

// The country code in a locale name ("de_DE.UTF-8" -> "DE"); empty without a territory.
[[nodiscard]] std::string TerritoryOfLocale(std::string_view locale);
// LC_ALL, else LC_MESSAGES, else LANG.
[[nodiscard]] std::string LocaleTerritory();
// True for the EEA member countries (EU, Iceland, Liechtenstein, Norway).
[[nodiscard]] bool IsEeaCountry(std::string_view code);
// MemAvailable of a /proc/meminfo text, in KiB; nullopt when it has none.
[[nodiscard]] std::optional<long long> MemAvailableKiB(std::string_view meminfo);

class DesktopDeviceServices final : public platform::DeviceServices {
 public:
  // Shows a box with the buttons; answers the pressed index or -1 (closed, no display).
  using MessageBox = std::function<int(const std::string& title, const std::string& message,
                                       const std::vector<std::string>& buttons)>;

  static std::shared_ptr<DesktopDeviceServices> Install();

  void ShowPopup(const std::string& title, const std::string& message, const std::vector<platform::PopupButton>& buttons,
                 bool isVerticalLayout) override;
  void HidePopupWithoutButtons() override;
  void Share(const platform::ShareRequest& request) override;
  [[nodiscard]] std::string CountryCode() override { return LocaleTerritory(); }

  void SetMessageBox(MessageBox box) { messageBox = std::move(box); }
  // Where the last share put its text and picture (debug page, tests).
  [[nodiscard]] const std::string& LastSharedText() const { return lastSharedText; }
  [[nodiscard]] const std::filesystem::path& LastSharedPicture() const { return lastSharedPicture; }
  [[nodiscard]] const std::string& PopupWithoutButtons() const { return shownWithoutButtons; }
  [[nodiscard]] const std::string& LastPopupAnswer() const { return lastAnswer; }

 private:
  MessageBox messageBox;
  std::string lastSharedText;
  std::filesystem::path lastSharedPicture;
  std::string shownWithoutButtons;
  std::string lastAnswer;
  int shares = 0;
};

// Polls the system's available memory and raises the library's memory warning once each
// time it falls under the threshold.
class MemoryWatcher final : public engine::EngineSystem {
 public:
  float intervalSeconds = 5.0f;                // unscaled
  long long thresholdKiB = 256 * 1024;         // 256 MiB
  std::function<std::string()> readMeminfo;    // null: /proc/meminfo (capped at 64 KiB)

  void EarlyUpdate() override;
  // Checks now; true when it raised the warning.
  bool CheckNow();
  [[nodiscard]] std::optional<long long> LastAvailableKiB() const { return last; }

 private:
  float elapsed = 0.0f;
  bool below = false;
  std::optional<long long> last;
};

enum class EeaAnswer { FromLocale, Yes, No, Unknown };

struct EeaOptions {
  EeaAnswer answer = EeaAnswer::FromLocale;
  float delaySeconds = 0.3f;  // never more than the time limit the request carries
};

// The Java half of GkEeaLocationManager on the desktop.
class EeaStandIn {
 public:
  static void Attach(DesktopJava& java, EeaOptions options);
  // The answer a setting gives: in the EEA or unknown.
  [[nodiscard]] static bool InEeaOrUnknown(EeaAnswer answer);
};

}  // namespace desktop
