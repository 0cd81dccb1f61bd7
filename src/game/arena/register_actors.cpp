/*
 * Puts the component types of the pinata, its rope, the obstacles, the shooter and the tap zone
 * into the engine's registry.
 */
#include "game/arena/register_actors.h"

#include "engine/core/registry.h"
#include "game/arena/pinata/obstacles.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/shooter/shooter.h"

namespace game {

void RegisterActorTypes() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Pinata>();
  ComponentRegistry::Register<Rope>();
  ComponentRegistry::Register<PinataObstacle>();
  ComponentRegistry::Register<ArenaObstacle>();
  // Shooter looks up ShooterBody and ShooterLegs itself when its fields leave them unset, so the
  // three belong together.
  ComponentRegistry::Register<Shooter>();
  ComponentRegistry::Register<ShooterBody>();
  ComponentRegistry::Register<ShooterLegs>();
  ComponentRegistry::Register<TapZone>();
}

}  // namespace game
