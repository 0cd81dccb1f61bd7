/*
 * Gives static access to application services, most of them by forwarding to the current Runtime.
 * The pause flag and the identifier live in modules of that runtime, while start-up hooks sit in
 * one process-wide list and so outlast any single runtime.
 */
#include "engine/core/application.h"

#include <vector>

#include "engine/core/runtime.h"

namespace engine {
namespace {
struct PauseState {
  bool paused = false;
};

// A function-local static exists from its first use, so hooks can be added during static
// initialisation of other source files.
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void Application::AddStartupHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void Application::RunStartupHooks() {
  // Hooks stay listed after they run, so a second call runs them all again.
  for (auto& h : Hooks()) h();
}

void Application::ClearStartupHooks() { Hooks().clear(); }

bool Application::IsDebugBuild() { return Runtime::Current().IsDebugBuild(); }

namespace {
struct ApplicationIdentity {
  std::string identifier = "com.pinatapop.game";
};
}  // namespace
std::string Application::Identifier() { return Runtime::Current().Module<ApplicationIdentity>().identifier; }
void Application::SetIdentifier(std::string id) { Runtime::Current().Module<ApplicationIdentity>().identifier = std::move(id); }

std::filesystem::path Application::PersistentDataPath() { return Runtime::Current().DataDir(); }

std::filesystem::path Application::AssetsPath() { return Runtime::Current().AssetsDir(); }

void Application::Quit() { Runtime::Current().RequestQuit(); }

bool Application::IsPaused() { return Runtime::Current().Module<PauseState>().paused; }

void Application::SetPaused(bool paused) { Runtime::Current().Module<PauseState>().paused = paused; }

}  // namespace engine
