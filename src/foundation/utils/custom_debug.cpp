/*
 * Gates log output on the debug flag of the current runtime, checked again at each call. The
 * overloads with a context object drop it and forward to the text-only form.
 */
#include "foundation/utils/custom_debug.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace foundation {

bool CustomDebug::Enable() {
  // CurrentOrNull lets messages sent while no runtime exists be dropped quietly.
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt && rt->IsDebugBuild();
}

void CustomDebug::Log(std::string_view message) {
  if (Enable()) engine::Log::Info(message);
}
void CustomDebug::Log(std::string_view message, const engine::Object*) { Log(message); }

void CustomDebug::LogWarning(std::string_view message) {
  if (Enable()) engine::Log::Warning(message);
}
void CustomDebug::LogWarning(std::string_view message, const engine::Object*) { LogWarning(message); }

void CustomDebug::LogError(std::string_view message) {
  if (Enable()) engine::Log::Error(message);
}
void CustomDebug::LogError(std::string_view message, const engine::Object*) { LogError(message); }

}  // namespace foundation
