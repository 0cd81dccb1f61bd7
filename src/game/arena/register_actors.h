// Registers the arena's actors: Pinata, Rope, PinataObstacle, ArenaObstacle, Shooter,
// ShooterBody, ShooterLegs and TapZone. Idempotent.
//   game::RegisterActorTypes();  // with the other Register...Types at start-up
// Does not do: register the weapons, coins or effects (their own functions do).
#pragma once

namespace game {

void RegisterActorTypes();

}  // namespace game
