#include "game/arena/register_items.h"

#include "engine/core/registry.h"
#include "engine/physics/physics.h"
#include "game/arena/coins/coin.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/effects/effect.h"
#include "game/arena/weapons/shell.h"
#include "game/arena/weapons/weapon.h"

namespace game {

void RegisterArenaItemTypes() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ParticleEffect>();
  ComponentRegistry::Register<Weapon>();
  ComponentRegistry::Register<Shell>();
  ComponentRegistry::Register<Coin>();
  ComponentRegistry::Register<CoinSpawner>();
}

void ConfigureArenaItemLayers() {
  using engine::Physics2D;
  // Shells pass through the shooter, the coins and each other; they land on the rest.
  Physics2D::IgnoreLayerCollision(kLayerShell, kLayerShell);
  Physics2D::IgnoreLayerCollision(kLayerShell, kLayerCoin);
  Physics2D::IgnoreLayerCollision(kLayerShell, kLayerShooter);
  // Coins fall out of the pinata without pushing it, and do not pile on each other: a
  // burst of a hundred coins stays cheap and every coin reaches the floor.
  Physics2D::IgnoreLayerCollision(kLayerCoin, kLayerCoin);
  Physics2D::IgnoreLayerCollision(kLayerCoin, kLayerPinata);
}

}  // namespace game
