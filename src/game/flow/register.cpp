#include "game/flow/register.h"

#include "engine/core/registry.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"

namespace game {

void RegisterFlowTypes() {
  engine::ComponentRegistry::Register<Game>();
  engine::ComponentRegistry::Register<SceneArena>();
  engine::ComponentRegistry::Register<ScenePlayer>();
  engine::ComponentRegistry::Register<AutoplayBot>();
}

}  // namespace game
