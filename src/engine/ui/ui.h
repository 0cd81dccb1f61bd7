// The engine's user interface in one include, and the registration of its component types.
//   engine::RegisterUiTypes();   // once at start-up, beside the other Register*Types
// See the headers for each part: canvas, rect_transform, image, text, button,
// graphic_raycaster, scroll_rect, layout_group, play_area, screen, ui_system.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/play_area.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Canvas, RectTransform, Image, Text, Button, GraphicRaycaster, ScrollRect, RectMask2D,
// PlayArea and the layout groups. Idempotent.
void RegisterUiTypes();

}  // namespace engine
