// Registration of every component type of the arena: Arena, the actors (pinata, rope,
// obstacles, shooter, tap zone) and the items (weapons, shells, coins, effects); it also
// tells Player how a weapon template gives its magazine size.
//   game::RegisterArenaTypes();   // from game::RegisterAllTypes; idempotent (tests call it too)
// Does not do: the screens' types or the engine's own; the physics layers (layers.h).
#pragma once

namespace game {

void RegisterArenaTypes();

}  // namespace game
