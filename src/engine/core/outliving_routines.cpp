/*
 * Starts routines on a component of a persistent object, so they do not end with the object that
 * asked for them. The runner is held in the current runtime's module state and made whenever that
 * reference is empty.
 */
#include "engine/core/outliving_routines.h"

#include "engine/core/runtime.h"

namespace engine {

namespace {

class OutlivingRoutineRunner final : public engine::Behaviour {
  PINATA_TYPE(OutlivingRoutineRunner)
};

struct OutlivingRoutinesState {
  engine::Ref<OutlivingRoutineRunner> runner;
};

}  // namespace

engine::RoutineHandle OutlivingRoutines::Play(engine::Routine routine) {
  auto& state = engine::Runtime::Current().Module<OutlivingRoutinesState>();
  if (!state.runner) {
    engine::GameObject* go = engine::GameObject::Create("OutlivingRoutines");
    go->MarkDontDestroyOnLoad();
    state.runner.Reset(go->AddComponent<OutlivingRoutineRunner>());
  }
  return engine::StartCoroutine(state.runner.Get(), std::move(routine));
}

}  // namespace engine
