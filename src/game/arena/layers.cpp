#include "game/arena/layers.h"

#include "engine/physics/physics.h"

namespace game {

void ConfigureArenaLayers() {
  using engine::Physics2D;
  // Shells pass through the shooter, the coins and each other; they land on the rest.
  Physics2D::IgnoreLayerCollision(kLayerShell, kLayerShell);
  Physics2D::IgnoreLayerCollision(kLayerShell, kLayerCoin);
  Physics2D::IgnoreLayerCollision(kLayerShell, kLayerShooter);
  // Coins fall out of the pinata without pushing it, and do not pile on each other: a
  // burst of a hundred coins stays cheap and every coin reaches the floor.
  Physics2D::IgnoreLayerCollision(kLayerCoin, kLayerCoin);
  Physics2D::IgnoreLayerCollision(kLayerCoin, kLayerPinata);
  for (int layer = 0; layer < Physics2D::kLayerCount; ++layer) Physics2D::IgnoreLayerCollision(kLayerTapZone, layer);
}

}  // namespace game
