// Registration of everything the arena half needs, in one call, and its collision layers.
//   game::RegisterArenaTypes();   // at start-up; idempotent (tests call it too)
// RegisterArenaTypes registers Arena and AutoplayBot, the actors (pinata, rope, obstacles,
// shooter, tap zone) and the items (weapons, shells, coins, effects), and tells Player how
// a weapon template gives its magazine size.
// Does not do: the screens (RegisterLevelScreenTypes) or the engine's own types.
#pragma once

namespace game {

// The tap zone's own layer: its collider only takes presses, so nothing collides with it.
inline constexpr int kLayerTapZone = 12;

void RegisterArenaTypes();
// The item layers (shells, coins, shooter, pinata) and the tap zone's, for the current
// runtime. The arena calls it when it is created.
void ConfigureArenaLayers();

}  // namespace game
