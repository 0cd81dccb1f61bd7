// Registers the session's components: Game, its two halves and the autoplay bot. Idempotent.
//   game::RegisterFlowTypes();   // from game::RegisterAllTypes
#pragma once

namespace game {

void RegisterFlowTypes();

}  // namespace game
