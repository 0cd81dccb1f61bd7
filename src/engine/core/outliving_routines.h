// A routine runner that outlives the objects that start routines on it: a persistent,
// hidden object made on first use in the current runtime (a fresh runtime makes a new one).
//   OutlivingRoutines::Play(PlayBreakSound(delay, clip));  // plays after the pinata is gone
// The one runner of its kind: the arena's break sound and Sheduler::PlayRoutine both use it,
// so every layer reaches it without depending on the session flow.
// Does not do: stopping its routines early (keep the handle), surviving the runtime.
#pragma once

#include "engine/core/routine.h"

namespace engine {

class OutlivingRoutines {
 public:
  static RoutineHandle Play(Routine routine);
};

}  // namespace engine
