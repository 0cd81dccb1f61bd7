// The screen unit framework in one include, and the registration of its component types.
//   game::RegisterScreenFrameworkTypes();   // at start-up, after engine::RegisterUiTypes
#pragma once

#include "game/screens/framework/show_hide_tweens.h"
#include "game/screens/framework/tween_anchor_position.h"
#include "game/screens/framework/tween_image_color.h"
#include "game/screens/framework/ui_showable.h"
#include "game/screens/framework/unit.h"

namespace game {

// ShowHideTweens, TweenAnchorPosition, TweenImageColor, UIShowable. Idempotent.
void RegisterScreenFrameworkTypes();

}  // namespace game
