/*
 * Hands the five progress configuration asset types, daily gifts and offers included, to the asset
 * registry in one call that keeps no state.
 */
#include "game/progress/register.h"

#include "engine/core/registry.h"
#include "game/progress/configs.h"
#include "game/progress/daily_gifts.h"
#include "game/progress/offers.h"

namespace game {

void RegisterProgressTypes() {
  engine::AssetRegistry::Register<Levels>();
  engine::AssetRegistry::Register<Arsenal>();
  engine::AssetRegistry::Register<PlayerConfig>();
  engine::AssetRegistry::Register<DailyGifts>();
  engine::AssetRegistry::Register<OfferSettings>();
}

}  // namespace game
