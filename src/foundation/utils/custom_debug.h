// The in-house debug log switch: every foundation and platform message goes through it,
// so a release build logs nothing of it.
//   CustomDebug::LogWarning("Create singleton : " + name);
//   CustomDebug::LogFormat("{0} coins in {1} s", coins, seconds);
// Enable is the engine's debug-build flag (set in debug builds and with --debug). The
// context argument names the object a line is about; the text says it, the log does not.
// Does not do: filtering by module, or its own log sink.
#pragma once

#include <string_view>

#include "foundation/utils/format.h"

namespace engine {
class Object;
}

namespace foundation {

class CustomDebug {
 public:
  // Name of the build symbol that marks debug builds.
  static constexpr std::string_view DEFINE_DEBUG = "DEBUG_TARGET";

  // True exactly in a debug build of the current runtime; false with no runtime.
  [[nodiscard]] static bool Enable();

  static void Log(std::string_view message);
  static void Log(std::string_view message, const engine::Object* context);
  static void LogWarning(std::string_view message);
  static void LogWarning(std::string_view message, const engine::Object* context);
  static void LogError(std::string_view message);
  static void LogError(std::string_view message, const engine::Object* context);
  template <class... A>
  static void LogFormat(std::string_view format, A&&... args) {
    if (Enable()) Log(Format(format, std::forward<A>(args)...));
  }
};

}  // namespace foundation
