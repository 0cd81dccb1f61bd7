// A routine runner that outlives the objects that start routines on it: a persistent,
// hidden object made on first use in the current runtime (a fresh runtime makes a new one).
//   OutlivingRoutines::Play(PlayBreakSound(delay, clip));  // plays after the pinata is gone
// The arena lies below the session flow, whose lifecycle runner serves the same purpose
// for the layers above; this is the arena's own so it needs nothing from higher up.
// Does not do: stopping its routines early (keep the handle), surviving the runtime.
#pragma once

#include "engine/core/routine.h"

namespace game {

class OutlivingRoutines {
 public:
  static engine::RoutineHandle Play(engine::Routine routine);
};

}  // namespace game
