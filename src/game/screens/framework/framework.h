// The screen unit framework in one include.
//   #include "game/screens/framework/framework.h"
#pragma once

#include "game/screens/framework/show_hide_tweens.h"
#include "game/screens/framework/tween_anchor_position.h"
#include "game/screens/framework/tween_image_color.h"
#include "game/screens/framework/ui_showable.h"
#include "game/screens/framework/unit.h"
