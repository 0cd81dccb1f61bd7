// What a device does for the library's small managers beyond the phone answers: system
// popups, sharing and the player's country. The desktop build installs its stand-in; the
// phone build of this system installs none, and the managers then keep the answers that
// build gives (nothing shown, nothing shared, country "BY").
//   DeviceServices::Install(std::make_shared<desktop::DesktopDeviceServices>());
//   if (DeviceServices* d = DeviceServices::Current()) d->ShowPopup(...);
// Main thread. Button presses come back through GkSystemPopupManager::PopUpManagerCallback
// with the name the manager registered. Does not do: reachability (an engine service) or
// memory warnings (the stand-in raises GkMemoryWarningManager::MemoryWarningCallback).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace platform {

struct PopupButton {
  std::string title;
  std::string callbackName;  // empty: the button has no callback
};

struct ShareRequest {
  std::string text;
  std::string url;
  std::string imagePath;             // a picture file to share, or empty
  std::optional<engine::Image> image;  // pixels to share, or none
};

class DeviceServices {
 public:
  virtual ~DeviceServices() = default;
  // No buttons: a popup without buttons, until HidePopupWithoutButtons.
  virtual void ShowPopup(const std::string& title, const std::string& message, const std::vector<PopupButton>& buttons,
                         bool isVerticalLayout) = 0;
  virtual void HidePopupWithoutButtons() = 0;
  virtual void Share(const ShareRequest& request) = 0;
  // ISO 3166 alpha-2 code in upper case; empty when the device cannot tell.
  [[nodiscard]] virtual std::string CountryCode() = 0;

  // The current runtime's services; null when none are installed.
  [[nodiscard]] static DeviceServices* Current();
  static void Install(std::shared_ptr<DeviceServices> services);
};

}  // namespace platform
