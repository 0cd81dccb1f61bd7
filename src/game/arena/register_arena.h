// Registration of everything the arena half needs, in one call, and its collision layers.
//   game::RegisterArenaTypes();   // at start-up; idempotent (tests call it too)
// RegisterArenaTypes registers Arena and AutoplayBot, the actors (pinata, rope, obstacles,
// shooter, tap zone) and the items (weapons, shells, coins, effects), and tells Player how
// a weapon template gives its magazine size.
// Does not do: the screens (RegisterLevelScreenTypes) or the engine's own types.
#pragma once

namespace game {

void RegisterArenaTypes();
// The item layers (shells, coins, shooter, pinata) for the current runtime. The arena
// calls it when it is created; the tap zone keeps its own layer out of contacts.
void ConfigureArenaLayers();

}  // namespace game
