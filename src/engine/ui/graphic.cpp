/*
 * Finds a graphic's rectangle and enclosing canvas afresh on each call, and passes its colour and
 * hit flag, not its tint, to a visitor.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const { return GetGameObject() ? GetGameObject()->GetComponentInParent<Canvas>() : nullptr; }

void Graphic::Fields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
}

}  // namespace engine::ui
