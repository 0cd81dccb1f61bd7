/*
 * Adds the arena's component types to the engine's registry one by one, then hands Player a
 * callback through which it can learn a weapon's magazine size from the weapon's template.
 */
#include "game/arena/register.h"

#include "engine/core/registry.h"
#include "game/arena/arena.h"
#include "game/arena/coins/coin.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/effects/effect.h"
#include "game/arena/pinata/obstacles.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/shooter/shooter.h"
#include "game/arena/weapons/shell.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/player.h"

namespace game {

void RegisterArenaTypes() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ParticleEffect>();
  ComponentRegistry::Register<Weapon>();
  ComponentRegistry::Register<Shell>();
  ComponentRegistry::Register<Coin>();
  ComponentRegistry::Register<CoinSpawner>();
  ComponentRegistry::Register<Pinata>();
  ComponentRegistry::Register<Rope>();
  ComponentRegistry::Register<PinataObstacle>();
  ComponentRegistry::Register<ArenaObstacle>();
  ComponentRegistry::Register<Shooter>();
  ComponentRegistry::Register<ShooterBody>();
  ComponentRegistry::Register<ShooterLegs>();
  ComponentRegistry::Register<TapZone>();
  ComponentRegistry::Register<Arena>();
  // The lambda captures nothing, so it depends on no object's lifetime, and it reads the size
  // straight from the template without instantiating a weapon.
  Player::SetMagazineSizeReader([](const engine::Prefab& weaponTemplate) -> std::uint32_t {
    // The root is tested before use; a template with no root and one whose root has no Weapon both
    // end up as 0.
    const Weapon* weapon = weaponTemplate.Root() ? weaponTemplate.Root()->GetComponent<Weapon>() : nullptr;
    return weapon ? weapon->SizeMagazine() : 0u;  // 0: Player logs it and counts one
  });
}

}  // namespace game
