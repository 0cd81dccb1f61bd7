/*
 * Splits the arena's set-up in two: type registration with Player's magazine reader, and collision
 * rules, which belong to the current runtime and so are set again for each one.
 */
#include "game/arena/register_arena.h"

#include "engine/core/registry.h"
#include "engine/physics/physics.h"
#include "game/arena/arena.h"
#include "game/arena/autoplay.h"
#include "game/arena/register_actors.h"
#include "game/arena/register_items.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/player.h"

namespace game {

void RegisterArenaTypes() {
  RegisterActorTypes();
  RegisterArenaItemTypes();
  engine::ComponentRegistry::Register<Arena>();
  engine::ComponentRegistry::Register<AutoplayBot>();
  Player::SetMagazineSizeReader([](const engine::Prefab& weaponTemplate) -> std::uint32_t {
    const Weapon* weapon = weaponTemplate.Root() ? weaponTemplate.Root()->GetComponent<Weapon>() : nullptr;
    return weapon ? weapon->SizeMagazine() : 0u;  // 0: Player logs it and counts one
  });
}

void ConfigureArenaLayers() {
  ConfigureArenaItemLayers();
  // Runs from 0 to kLayerCount - 1, the tap zone's own layer 12 included, so shells (8) and coins
  // (9) pass through its collider.
  for (int layer = 0; layer < engine::Physics2D::kLayerCount; ++layer)
    engine::Physics2D::IgnoreLayerCollision(kLayerTapZone, layer);
}

}  // namespace game
