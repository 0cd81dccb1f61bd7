#include "engine/ui/graphic_raycaster.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

Canvas* GraphicRaycaster::GetCanvas() const { return GetComponent<Canvas>(); }

Graphic* GraphicRaycaster::Raycast(Vector2 screenPoint) const {
  if (!IsActiveAndEnabled()) return nullptr;
  Canvas* canvas = GetCanvas();
  if (!canvas) return nullptr;
  return detail::RaycastCanvas(*GetGameObject(), canvas->RootCanvas()->ScreenToCanvas(screenPoint));
}

void GraphicRaycaster::OnEnable() {
  if (!registered) UiSystem::Get().AddRaycaster(this);
  registered = true;
}

void GraphicRaycaster::OnDisable() {
  if (registered) UiSystem::Get().RemoveRaycaster(this);
  registered = false;
}

void GraphicRaycaster::OnDestroy() { OnDisable(); }

}  // namespace engine::ui
