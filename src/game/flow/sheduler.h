// Application lifecycle events for modules that are not scene objects (the offline bank,
// the reminders), and a routine runner that outlives every scene object (the engine's
// OutlivingRoutines: the one runner of its kind).
//   Sheduler::OnGameFocus().Subscribe([](bool focus) { if (!focus) OfflineReward::SetLastGameDate(); });
//   Sheduler::PlayRoutine(PlayBreakSound());   // keeps running after its caller is destroyed
// A start-up hook (RegisterSheduler) makes the runner object before the first scene loads;
// it survives scene loads for the rest of the run. Focus and quit come from the runtime's
// OnApplicationFocus / OnApplicationQuit. Handlers run in subscription order; one added
// during a raise first runs at the next raise. Main thread only.
// Not to be confused with foundation::Scheduler, the delayed-call scheduler of the in-house
// library (calls after a delay or on a period, on the main thread).
// Does not do: pause notifications, or raising quit when the platform never reports one.
#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class Sheduler;

// Process-wide state of the lifecycle module.
struct ShedulerState {
  bool IsGameStarted = false;
  engine::Ref<Sheduler> instance;
  engine::Event<> OnGameStart;
  engine::Event<bool> OnGameFocus;
  engine::Event<> OnGameQuit;
};

class Sheduler final : public engine::Behaviour {
  PINATA_TYPE(Sheduler)
 public:
  // Makes the runner object (once per run) and keeps it across scene loads.
  static void Init();

  // True once the runner exists.
  [[nodiscard]] static bool IsGameStarted();
  [[nodiscard]] static Sheduler* Instance();
  // Raised once, when the runner is created.
  [[nodiscard]] static engine::Event<>& OnGameStart();
  // Raised on every focus change with the new state (true: has focus).
  [[nodiscard]] static engine::Event<bool>& OnGameFocus();
  // Raised when the application quits normally.
  [[nodiscard]] static engine::Event<>& OnGameQuit();

  // Runs `routine` on the runner; it goes on until it ends, whatever happens to the
  // caller's objects. Makes the runner first if Init has not run yet.
  static engine::RoutineHandle PlayRoutine(engine::Routine routine);

  void Awake() override;
  void OnDestroy() override;

 private:
  std::uint64_t focusToken = 0;
  std::uint64_t quitToken = 0;
};

// Adds the start-up hook that calls Sheduler::Init; the app calls it once.
void RegisterSheduler();

}  // namespace game
