/*
 * Sends toasts, popups, the update check and the debug switch to the Java half as static calls,
 * and passes visibility reports on to a second event. Both events and the subscription token live
 * in one module of the current runtime. OnApplicationEnteredBackground stays silent until
 * GkApplicationStateRegister::Initialize has linked the two.
 */
#include "platform/gk_activity.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/gk_android_callback.h"
#include "platform/gk_android_java.h"

namespace platform {

namespace {
struct ActivityModule {
  SyncEvent<bool> onChangeVisibleState;
  SyncEvent<bool> onApplicationEnteredBackground;
  // 0 means not subscribed yet; Initialize tests it before subscribing.
  std::uint64_t registerToken = 0;
};
ActivityModule& State() { return engine::Runtime::Current().Module<ActivityModule>(); }
using Java = GkAndroidJavaSingletone<GkActivity>;
}  // namespace

bool GkActivity::IsNeedUpdate() { return Java::CallStatic<bool>(METHOD_IS_NEED_TO_UPDATE); }

void GkActivity::SetDebugEnable(bool value) { Java::CallStatic(METHOD_SET_DEBUG_ENABLE, value); }

void GkActivity::ShowToast(const std::string& text) { Java::CallStatic(METHOD_SHOW_TOAST, text); }

void GkActivity::ShowPopup(const std::string& title, const std::string& message, bool isCancelable,
                           const std::vector<GkAndroidButtonOnPopup>& buttons, bool isBoldAcceptButton) {
  engine::Log::Info("ShowPopup " + title + ": " + message);
  JavaStringArray labels(3);
  GkCallbackPtr callbacks[3];
  for (const auto& b : buttons) {
    auto i = static_cast<std::int32_t>(b.index);
    // The index is a cast enum, so a value outside 0 to 2 would write past both three-element
    // arrays.
    if (i < 0 || i > 2) continue;
    labels[static_cast<std::size_t>(i)] = b.label;
    // With delay -1 the click runs on the reporting Java thread, so a clickCallback that needs the
    // main thread must hand itself over.
    callbacks[i] = GkAndroidJavaCallback::ProxyCallback(std::function<void()>(b.clickCallback), -1.0f);
  }
  Java::CallStatic(METHOD_SHOW_POPUP, title, message, isCancelable, labels, callbacks[0], callbacks[1], callbacks[2],
                   isBoldAcceptButton);
}

SyncEvent<bool>& GkActivity::OnChangeVisibleState() { return State().onChangeVisibleState; }

void GkApplicationStateRegister::Initialize() {
  auto& s = State();
  if (s.registerToken != 0) return;
  // The handler keeps its module: Java may raise on its own thread, where no runtime is
  // current.
  ActivityModule* m = &s;
  // The flag passes unchanged: listeners get true when the application becomes visible, not when
  // it leaves the screen.
  s.registerToken = s.onChangeVisibleState.Subscribe(
      [m](bool visible) { m->onApplicationEnteredBackground.Raise(visible); });
}

SyncEvent<bool>& GkApplicationStateRegister::OnApplicationEnteredBackground() {
  return State().onApplicationEnteredBackground;
}

}  // namespace platform
