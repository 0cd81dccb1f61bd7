// Application-level services: start-up hooks that run before the first scene loads,
// the debug-build flag, the data folder, the application id, and quitting.
//   Application::AddStartupHook([] { Sheduler::Init(); });
// Focus and quit notifications come from the host through Runtime::NotifyFocus/NotifyQuit.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class Application {
 public:
  // Hooks are kept for the process and run, in order of adding, once per runtime by the
  // host before it loads the first scene.
  static void AddStartupHook(std::function<void()> hook);
  static void RunStartupHooks();
  static void ClearStartupHooks();

  [[nodiscard]] static bool IsDebugBuild();
  // Where saved data lives; empty when the run keeps nothing.
  [[nodiscard]] static std::filesystem::path PersistentDataPath();
  [[nodiscard]] static std::filesystem::path AssetsPath();
  // The application id, dot-separated ("com.pinatapop.game"); settable per runtime.
  [[nodiscard]] static std::string Identifier();
  static void SetIdentifier(std::string id);
  // Asks the host to end the frame loop after this frame.
  static void Quit();
  // The game is paused (its pause card shows): real-time stand-ins that run on unscaled
  // time (the desktop ad card's countdown) hold still while it is set.
  [[nodiscard]] static bool IsPaused();
  static void SetPaused(bool paused);
};

}  // namespace engine
