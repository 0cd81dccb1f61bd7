// Registers every component and asset type of every layer, and the start-up hooks, so
// templates and scenes can name them. The app and end-to-end tests call it once per process.
//   game::RegisterAllTypes();
// Idempotent. Does not create objects or load assets.
#pragma once

namespace game {

void RegisterAllTypes();

}  // namespace game
