// Activity-level services of the library's Java half (toast, system popup, update check)
// and the application-visibility register.
//   GkActivity::ShowToast("Saved");
//   GkActivity::ShowPopup("Title", "Text", true, {{"OK", [] { ... }, ButtonIndex::Positive}}, true);
//   GkApplicationStateRegister::Initialize();  // once at start
// Does not do: raise OnChangeVisibleState itself (the Java half would; nothing does here).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sync_event.h"

namespace platform {

enum class ButtonIndex : std::int32_t { Positive = 0, Negative = 1, Neutral = 2 };

struct GkAndroidButtonOnPopup {
  std::string label;
  std::function<void()> clickCallback;
  ButtonIndex index = ButtonIndex::Positive;
};

class GkActivity {
 public:
  static constexpr std::string_view kJavaClassName = "GkActivity";
  static constexpr const char* METHOD_IS_NEED_TO_UPDATE = "GkActivityIsNeedToUpdate";
  static constexpr const char* METHOD_SET_DEBUG_ENABLE = "GkActivitySetDebugEnable";
  static constexpr const char* METHOD_SHOW_TOAST = "GkActivityShowToast";
  static constexpr const char* METHOD_SHOW_POPUP = "GkActivityShowPopup";

  [[nodiscard]] static bool IsNeedUpdate();
  static void SetDebugEnable(bool value);
  static void ShowToast(const std::string& text);
  // Sends title, message, isCancelable, the three labels (String[3]), the Positive,
  // Negative and Neutral callback objects and isBoldAcceptButton. Empty slots go as null;
  // a later button of the same index replaces an earlier one; other indexes are skipped.
  // An empty list is the same as no list.
  static void ShowPopup(const std::string& title, const std::string& message, bool isCancelable,
                        const std::vector<GkAndroidButtonOnPopup>& buttons, bool isBoldAcceptButton);

  // Raised by the Java half with true when the application becomes visible. Any thread.
  [[nodiscard]] static SyncEvent<bool>& OnChangeVisibleState();
};

class GkApplicationStateRegister {
 public:
  // Subscribes to GkActivity::OnChangeVisibleState; a second call does not subscribe again.
  static void Initialize();
  // Raised with the visibility whenever the activity reports a change.
  [[nodiscard]] static SyncEvent<bool>& OnApplicationEnteredBackground();
};

}  // namespace platform
