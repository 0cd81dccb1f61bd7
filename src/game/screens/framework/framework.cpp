/*
 * Registers the four component types of the screen framework, the tweens and the showable, with
 * the component registry in one call.
 */
#include "game/screens/framework/framework.h"

#include "engine/core/registry.h"

namespace game {

void RegisterScreenFrameworkTypes() {
  engine::ComponentRegistry::Register<ShowHideTweens>();
  engine::ComponentRegistry::Register<TweenAnchorPosition>();
  engine::ComponentRegistry::Register<TweenImageColor>();
  engine::ComponentRegistry::Register<UIShowable>();
}

}  // namespace game
