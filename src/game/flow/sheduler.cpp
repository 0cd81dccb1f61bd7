/*
 * Keeps one runner object alive across scene loads and passes the runtime's focus and quit signals
 * on as the module's own events. Init creates the object, and its Awake records the instance,
 * subscribes and raises the start event; OnDestroy takes the subscriptions back.
 */
#include "game/flow/sheduler.h"

#include "engine/core/application.h"
#include "engine/core/outliving_routines.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace game {
namespace {

ShedulerState& State() { return engine::Runtime::Current().Module<ShedulerState>(); }

}  // namespace

void Sheduler::Init() {
  if (State().instance) return;  // one runner per run
  engine::GameObject* go = engine::GameObject::Create("Sheduler");
  go->MarkDontDestroyOnLoad();
  go->AddComponent<Sheduler>();  // registers itself in Awake
}

bool Sheduler::IsGameStarted() { return State().IsGameStarted; }

Sheduler* Sheduler::Instance() { return State().instance.Get(); }

engine::Event<>& Sheduler::OnGameStart() { return State().OnGameStart; }

engine::Event<bool>& Sheduler::OnGameFocus() { return State().OnGameFocus; }

engine::Event<>& Sheduler::OnGameQuit() { return State().OnGameQuit; }

engine::RoutineHandle Sheduler::PlayRoutine(engine::Routine routine) {
  // The routine is handed to OutlivingRoutines, not to the runner object; Init only makes sure
  // that the lifecycle events are wired too.
  if (!State().instance) Init();
  return engine::OutlivingRoutines::Play(std::move(routine));
}

void Sheduler::Awake() {
  auto& s = State();
  // A second runner (placed in a scene by mistake) would raise every event twice.
  if (s.instance && s.instance.Get() != this) return;
  s.instance.Reset(this);
  engine::Runtime& rt = engine::Runtime::Current();
  focusToken = rt.OnApplicationFocus.Subscribe([](bool focus) { State().OnGameFocus.Raise(focus); });
  quitToken = rt.OnApplicationQuit.Subscribe([] { State().OnGameQuit.Raise(); });
  if (s.IsGameStarted) return;  // once per run, even if the runner is made again
  // Set before the raise, so a start handler that asks IsGameStarted already gets true.
  s.IsGameStarted = true;
  s.OnGameStart.Raise();
}

void Sheduler::OnDestroy() {
  // Zero marks a runner that never subscribed, such as a duplicate that Awake turned away.
  if (focusToken == 0) return;
  engine::Runtime& rt = engine::Runtime::Current();
  rt.OnApplicationFocus.Unsubscribe(focusToken);
  rt.OnApplicationQuit.Unsubscribe(quitToken);
  focusToken = quitToken = 0;
}

void RegisterSheduler() {
  engine::ComponentRegistry::Register<Sheduler>();
  engine::Application::AddStartupHook([] { Sheduler::Init(); });
}

}  // namespace game
