// Registration of every screen component type: the unit framework (ShowHideTweens,
// TweenAnchorPosition, TweenImageColor, UIShowable), the level HUD and result screen, and
// the player menu with its shop, upgrades, settings and reward screens. Idempotent.
//   game::RegisterScreenTypes();   // from game::RegisterAllTypes, after the engine's UI types
// Does not do: create objects or load templates.
#pragma once

namespace game {

void RegisterScreenTypes();

}  // namespace game
