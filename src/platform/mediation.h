// What the two ad mediation managers (GkIronSourceManager, GkAdmobManager) share: the
// Android build record of their settings assets, the consent rule of Initialize, and the
// way their Java callbacks reach the game.
//   if (!mediation::ConsentGiven(state.isConsentSpecified)) return;   // logged, app quits
//   auto cb = GkAndroidJavaCallback::ProxyCallback(mediation::OnMainThread(main, [](bool ok) { ... }), -1.0f);
// The managers' callback objects keep the delay -1 that the Java half expects (they run at
// once on the Java thread that reports), and their bodies hand the event to the main
// thread themselves: subscribers and the preference store are main-thread only, and a
// Java thread has no current runtime.
// Does not do: drive any ads of the game (the game advertises through the publisher bridge).
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/fields.h"
#include "foundation/main_thread.h"

namespace platform {

// The Android part of a library settings asset: Gradle dependencies the build adds. Read
// by the build tooling only.
struct GkAndroidBuildSettings {
  std::vector<std::string> dependencies;
  void Fields(engine::FieldVisitor& v) { v("dependencies", dependencies); }
};

namespace mediation {

inline constexpr const char* kConsentError = "You should call SetUserConsent method before Initialize!";

// True when SetUserConsent was called; otherwise logs kConsentError and asks the
// application to quit. Main thread.
bool ConsentGiven(bool isConsentSpecified);

// A callback that runs `fn` with the same arguments on the main thread, at the start of
// the next frame; dropped once the runtime has ended.
template <class... A>
std::function<void(A...)> OnMainThread(foundation::MainThread main,
                                       std::type_identity_t<std::function<void(A...)>> fn) {
  return [main = std::move(main), fn = std::move(fn)](A... args) { main.Post([fn, args...] { fn(args...); }); };
}

}  // namespace mediation
}  // namespace platform
