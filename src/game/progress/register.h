// Registers the configuration assets (Levels, Arsenal, PlayerConfig) with the asset
// registry. Idempotent.
//   game::RegisterProgressTypes();   // from game::RegisterAllTypes
#pragma once

namespace game {

void RegisterProgressTypes();

}  // namespace game
